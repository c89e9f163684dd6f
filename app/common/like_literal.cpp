/*
 * Wraps each wildcard character in brackets, so "a*b" becomes "a[*]b", which Like matches only
 * literally.
 */
#include "common/like_literal.h"

QString LikeLiteral(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}
