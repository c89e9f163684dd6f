#pragma once

// The online links of the browsers: a named web-address template, stored in the
// properties table, whose placeholders ("@TAXA@", "@NOM@"...) stand for values of the
// browser's current record. This part builds the address and opens it; it needs no
// window. The menus that list the links live with the widgets
// (widgets/browsers/links_menu.h).

#include <QList>
#include <QString>

// One placeholder of a template and the value put in its place.
struct LinkValue
{
    QString placeholder;
    QString value;
};

// A number as it goes into an address: "." as decimal separator whatever the user's
// regional settings, up to 15 significant digits, no thousands separator.
QString LinkNumber(double value);

// The template with every placeholder of values replaced by its value, percent-encoded in
// UTF-8 (a blank gives %20, "&" gives %26), and each '"' of the template by %22.
QString LinkAddress(const QString& linkTemplate, const QList<LinkValue>& values);

// Opens the address through the desktop's opener when it is an http or https address.
// Any other address opens nothing and is named in a critical message, as is an address
// that the desktop could not hand to a browser. True when the opener took it.
bool OpenWebAddress(const QString& address);
