/*
 * Splits Jet SQL text into tokens: quoted texts, bracketed names, numbers, words and symbols, each
 * carrying its starting offset. The list always ends with an End token placed at the text's
 * length. Syntax errors go through raiseAt, which throws db::Error with a 1-based position and an
 * excerpt of the text. A Tokenizer runs once over one string and hands over its list through
 * tokenize.
 */
#include "platform/db/internal/jet_tokens.h"

#include <QStringList>

#include "platform/db/error.h"

namespace db::detail::jet {

// Appends the 1-based position and up to 40 characters of the source from that point, adding "…"
// when more follow. At or past the end it names the end of the text instead. For position 4 in
// "SELEC x" it gives "position 5 : « C x »".
void raiseAt(int number, const QString& message, const QString& source, int position)
{
    QString excerpt = source.mid(position, 40);
    if (source.size() > position + 40)
        excerpt += QStringLiteral("…");
    const QString where = position >= source.size()
        ? QStringLiteral("position %1 : fin du texte").arg(position + 1)
        : QStringLiteral("position %1 : « %2 »").arg(QString::number(position + 1), excerpt);
    throw Error(number, QStringLiteral("%1 (%2).").arg(message, where), QStringLiteral("Jet SQL"));
}

namespace {

// Surrogates count as word characters, so letters outside the BMP, which take two UTF-16 units,
// stay inside one word.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.isSurrogate();
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit();
}

// Numbers are built from ASCII digits only, while isWordPart accepts any Unicode digit.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Tokenizer
{
public:
    explicit Tokenizer(const QString& source) : m_source(source) {}

    // Picks the reader from the first character of each token. A "." followed by a digit starts a
    // number (".5"); any other "." is a symbol.
    std::vector<Token> run()
    {
        while (m_pos < m_source.size()) {
            const QChar c = m_source[m_pos];
            if (c.isSpace())
                ++m_pos;
            else if (c == u'"' || c == u'\'')
                text(c);
            else if (c == u'[')
                name();
            else if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(peek(1))))
                number();
            else if (isWordStart(c))
                word();
            else
                symbol();
        }
        // Placing End at the source length means raiseAt, given that position, reports the end of
        // the text.
        m_tokens.push_back({Token::End, QString(), int(m_source.size())});
        return std::move(m_tokens);
    }

private:
    // Returns a null QChar past the end. None of the character tests here accept it, so look-ahead
    // needs no bounds check.
    QChar peek(int ahead) const
    {
        const qsizetype at = m_pos + ahead;
        return at < m_source.size() ? m_source[at] : QChar();
    }

    [[noreturn]] void fail(const QString& message, int position) const
    {
        raiseAt(errSyntax, message, m_source, position);
    }

    // Either quote character opens a text that only the same character closes, so the other quote
    // kind is kept as it is. An unclosed text is reported at its opening quote.
    void text(QChar quote)
    {
        const int start = m_pos++;
        QString value;
        for (;;) {
            if (m_pos >= m_source.size())
                fail(QStringLiteral("Erreur de syntaxe : chaîne sans guillemet de fin"), start);
            const QChar c = m_source[m_pos++];
            if (c != quote) {
                value += c;
            } else if (peek(0) == quote) {
                value += quote; // a doubled quote stands for one
                ++m_pos;
            } else {
                break;
            }
        }
        m_tokens.push_back({Token::Text, value, start});
    }

    // The name is taken verbatim up to the first "]", with no way to escape a "]". A blank name,
    // or one holding "[", is refused.
    void name()
    {
        const int start = m_pos;
        const qsizetype close = m_source.indexOf(u']', start + 1);
        if (close < 0)
            fail(QStringLiteral("Erreur de syntaxe : crochet sans crochet fermant"), start);
        const QString value = m_source.mid(start + 1, close - start - 1);
        if (value.trimmed().isEmpty() || value.contains(u'['))
            fail(QStringLiteral("Erreur de syntaxe : nom entre crochets incorrect"), start);
        m_tokens.push_back({Token::Name, value, start});
        m_pos = int(close) + 1;
    }

    void digits()
    {
        while (isAsciiDigit(peek(0)))
            ++m_pos;
    }

    // Reads digits, an optional fraction and an optional exponent, which must have a digit. A
    // number that runs straight into a letter, digit or "_" fails, so "12abc" and "1e" are errors.
    void number()
    {
        const int start = m_pos;
        digits();
        if (peek(0) == u'.' && isAsciiDigit(peek(1))) {
            ++m_pos;
            digits();
        } else if (peek(0) == u'.' && !isWordStart(peek(1)) && peek(1) != u'[') {
            ++m_pos; // "12." is a number; "t.x" is not
        }
        if (peek(0) == u'E' || peek(0) == u'e') {
            // sign is 1 when the exponent carries "+" or "-", which shifts the digit check one
            // place further.
            const int sign = (peek(1) == u'+' || peek(1) == u'-') ? 1 : 0;
            if (!isAsciiDigit(peek(1 + sign)))
                fail(QStringLiteral("Erreur de syntaxe : nombre incorrect"), start);
            m_pos += 1 + sign;
            digits();
        }
        if (isWordPart(peek(0)))
            fail(QStringLiteral("Erreur de syntaxe : nombre incorrect"), start);
        m_tokens.push_back({Token::Number, m_source.mid(start, m_pos - start), start});
    }

    // Reads letters, digits, "_" and surrogates, then takes one trailing "$" if there is one.
    void word()
    {
        const int start = m_pos;
        while (m_pos < m_source.size() && isWordPart(m_source[m_pos]))
            ++m_pos;
        if (peek(0) == u'$')
            ++m_pos; // Trim$ and the like
        m_tokens.push_back({Token::Word, m_source.mid(start, m_pos - start), start});
    }

    // Two-character operators are tried first so that "<=" is not read as "<" followed by "=". Any
    // character outside both lists is a syntax error at its own position.
    void symbol()
    {
        static const QStringList twoCharacters = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        static const QString oneCharacter = QStringLiteral("=<>+-*/&(),.;");
        const QString pair = m_source.mid(m_pos, 2);
        if (twoCharacters.contains(pair)) {
            m_tokens.push_back({Token::Symbol, pair, m_pos});
            m_pos += 2;
        } else if (oneCharacter.contains(m_source[m_pos])) {
            m_tokens.push_back({Token::Symbol, QString(m_source[m_pos]), m_pos});
            ++m_pos;
        } else {
            fail(QStringLiteral("Erreur de syntaxe : caractère inattendu"), m_pos);
        }
    }

    // This is a reference, so a Tokenizer must not outlive the string it was built on; tokenize
    // keeps it inside one call.
    const QString& m_source;
    int m_pos = 0;
    std::vector<Token> m_tokens;
};

} // namespace

// Only Symbol tokens count, so a quoted text "=" is not a comparison.
bool isComparison(const Token& token)
{
    static const QStringList operators = {
        QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
        QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
    };
    return token.kind == Token::Symbol && operators.contains(token.text);
}

std::vector<Token> tokenize(const QString& source)
{
    return Tokenizer(source).run();
}

} // namespace db::detail::jet
