/*
 * Renders template text in a small subset of Jinja: literal text is copied through and each {{ }}
 * block is replaced by the printed value of its expression. render() drives the work, giving every
 * block a fresh Lexer and a Parser that pulls tokens one at a time and computes Values as it goes,
 * with no syntax tree in between. Printing, truth and number conversion follow Python's habits, so
 * the output reads as a Python-based engine would write it. Anything outside the subset calls
 * fail(), whose exception unwinds the whole evaluation and becomes render()'s error text.
 */
#include "HomeAssistantTemplate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

using Value = HomeAssistantTemplate::Value;
using Kind = Value::Kind;

namespace {

// Thrown by fail() and caught in render(), so parsing and evaluation have to run inside that try
// block.
struct Failure {
    QString what;
};

// Being noreturn, it lets functions that return a value end on a call to it without a dummy
// return.
[[noreturn]] void fail(const QString& what)
{
    throw Failure{what};
}

// Python's repr of a float: the shortest form that reads back, with ".0" on a whole number.
QString floatRepr(double d)
{
    // NaN and the infinities must leave before the whole-number test below: their text has neither
    // a dot nor an 'e', so they would come out as "nan.0" or "inf.0".
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // 2.0 is formatted as "2" and becomes "2.0", while 2.5 already has its dot and a form with an
    // exponent stays as it is.
    if (!s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

// Gives the text a block leaves in the output: Python's spelling for None, True and False, and
// strings bare, without quotes.
QString str(const Value& v)
{
    switch (v.kind) {
    case Kind::None: return QStringLiteral("None");
    case Kind::Bool: return v.boolean ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Int: return QString::number(v.integer);
    case Kind::Float: return floatRepr(v.number);
    case Kind::String: return v.text;
    case Kind::List:
    case Kind::Dict: break;
    }
    fail(QStringLiteral("a list or dict printed (not used by our templates)"));
}

// Python's truth rules: none, zero, the empty string and empty containers are false. A dict keeps
// its values in items, so one test serves both lists and dicts.
bool truthy(const Value& v)
{
    switch (v.kind) {
    case Kind::None: return false;
    case Kind::Bool: return v.boolean;
    case Kind::Int: return v.integer != 0;
    case Kind::Float: return v.number != 0;
    case Kind::String: return !v.text.isEmpty();
    case Kind::List:
    case Kind::Dict: return !v.items.empty();
    }
    return false;
}

// Widens a value for arithmetic. Strings are accepted when the trimmed text is a number as a
// whole, so " 2.5 " gives 2.5; none and other text end the render.
double asFloat(const Value& v)
{
    if (v.kind == Kind::Int)
        return double(v.integer);
    if (v.kind == Kind::Float)
        return v.number;
    if (v.kind == Kind::Bool)
        return v.boolean ? 1 : 0;
    if (v.kind == Kind::String) {
        bool ok = false;
        const double d = v.text.trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    fail(QStringLiteral("not a number: %1").arg(str(v)));
}

// Key comparison for lookup(). Ints, floats and bools compare by numeric value, so 1, 1.0 and true
// match each other; otherwise only two strings can be equal, and none, lists and dicts match
// nothing.
bool equal(const Value& a, const Value& b)
{
    const bool numbers = (a.kind == Kind::Int || a.kind == Kind::Float || a.kind == Kind::Bool)
                         && (b.kind == Kind::Int || b.kind == Kind::Float || b.kind == Kind::Bool);
    if (numbers)
        return asFloat(a) == asFloat(b);
    return a.kind == b.kind && a.kind == Kind::String && a.text == b.text;
}

// Jinja's tojson: json.dumps with sorted keys, ASCII only, then <, >, & and ' escaped.
QString toJson(const Value& v)
{
    switch (v.kind) {
    case Kind::None: return QStringLiteral("null");
    case Kind::Bool: return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Int: return QString::number(v.integer);
    case Kind::Float: return floatRepr(v.number);
    case Kind::String: {
        QString out = QStringLiteral("\"");
        for (const QChar c : v.text) {
            const char16_t u = c.unicode();
            switch (u) {
            // Here continue moves on to the next character of the string; only characters without
            // a short escape reach the test after the switch.
            case u'"': out += QStringLiteral("\\\""); continue;
            case u'\\': out += QStringLiteral("\\\\"); continue;
            case u'\n': out += QStringLiteral("\\n"); continue;
            case u'\r': out += QStringLiteral("\\r"); continue;
            case u'\t': out += QStringLiteral("\\t"); continue;
            case u'\b': out += QStringLiteral("\\b"); continue;
            case u'\f': out += QStringLiteral("\\f"); continue;
            default: break;
            }
            if (u < 0x20 || u > 0x7e || u == u'<' || u == u'>' || u == u'&' || u == u'\'')
                out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
        return out + u'"';
    }
    case Kind::List:
    case Kind::Dict: break;
    }
    fail(QStringLiteral("tojson of a list or dict (not used by our templates)"));
}

// For a string, text holds the content with quotes removed and escapes resolved. value is filled
// only for Number and String tokens.
struct Token {
    enum class Type { Name, Number, String, Punct, End };
    Type type = Type::End;
    QString text;
    Value value;
};

// Reads the tokens of one {{ }} block; the block ends at a "}}" outside any
// bracket, as Jinja's lexer balances them.
class Lexer {
public:
    // pos must point just past the opening "{{". The text is held by reference and has to outlive
    // the lexer.
    Lexer(const QString& s, qsizetype pos) : s_(s), pos_(pos) {}
    // Once the End token has been returned, this is the index just after "}}", where render()
    // resumes copying.
    qsizetype position() const { return pos_; }

    Token next()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
        if (pos_ >= s_.size())
            fail(QStringLiteral("a {{ block without its }}"));
        const QChar c = s_[pos_];
        // Inside brackets "}}" is read as two separate closers, so in {{ {"a": {"b": 1}} }} the
        // first pair closes the dicts and only the second ends the block.
        if (depth_ == 0 && s_.mid(pos_, 2) == QStringLiteral("}}")) {
            pos_ += 2;
            return {Token::Type::End, QStringLiteral("}}"), {}};
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_'))
                ++pos_;
            return {Token::Type::Name, s_.mid(start, pos_ - start), {}};
        }
        if (c.isDigit())
            return number();
        if (c == u'"' || c == u'\'')
            return string(c);
        // Only nesting is counted here, not whether the kinds of bracket match; a mismatch is
        // caught by the parser when it expects a particular closer.
        if (QStringLiteral("([{").contains(c))
            ++depth_;
        if (QStringLiteral(")]}").contains(c))
            --depth_;
        if (QStringLiteral(".[](){}:,|-").contains(c)) {
            ++pos_;
            return {Token::Type::Punct, QString(c), {}};
        }
        fail(QStringLiteral("unknown character '%1' in a block").arg(c));
    }

private:
    // Digits with an optional fraction. The dot is taken only if a digit follows it, and a minus
    // sign is a token of its own that primary() applies.
    Token number()
    {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        bool decimal = false;
        if (pos_ + 1 < s_.size() && s_[pos_] == u'.' && s_[pos_ + 1].isDigit()) {
            decimal = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        const QString text = s_.mid(start, pos_ - start);
        return {Token::Type::Number, text, decimal ? Value::decimal(text.toDouble()) : Value::whole(text.toLongLong())};
    }

    // Starts on the opening quote and consumes through the closing one, so a "}}" or the other
    // kind of quote inside is plain content. \n and \t are translated; any other escaped character
    // stands for itself, which covers \" and \\.
    Token string(QChar quote)
    {
        ++pos_;
        QString out;
        while (pos_ < s_.size() && s_[pos_] != quote) {
            if (s_[pos_] == u'\\' && pos_ + 1 < s_.size()) {
                ++pos_;
                const QChar e = s_[pos_];
                out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
            } else {
                out += s_[pos_];
            }
            ++pos_;
        }
        if (pos_ >= s_.size())
            fail(QStringLiteral("a string without its closing quote"));
        ++pos_;
        return {Token::Type::String, out, Value::string(out)};
    }

    const QString& s_;
    qsizetype pos_;
    int depth_ = 0;
};

// Evaluates while it parses: the templates have no side effects, so both
// branches of a conditional may be evaluated.
class Parser {
public:
    // Loads the first token at once, since every parse method expects tok_ to hold the next unread
    // token. This can already throw, on an empty remainder for instance.
    Parser(Lexer& lexer, const HomeAssistantTemplate::Variables& vars) : lexer_(lexer), vars_(vars) { advance(); }

    // The value of one block, its "}}" read.
    Value block()
    {
        Value v = expression();
        // A complete expression must use up the whole block, so leftover tokens are an error.
        // Stopping at End without another advance() keeps the lexer's position right after "}}".
        if (tok_.type != Token::Type::End)
            fail(QStringLiteral("unexpected '%1' in a block").arg(tok_.text));
        return v;
    }

private:
    void advance() { tok_ = lexer_.next(); }
    // The type is checked along with the text, so that a string literal such as "(" is not
    // mistaken for punctuation.
    bool isPunct(const char* p) const { return tok_.type == Token::Type::Punct && tok_.text == QLatin1String(p); }
    bool isName(const char* n) const { return tok_.type == Token::Type::Name && tok_.text == QLatin1String(n); }
    void expect(const char* p)
    {
        if (!isPunct(p))
            fail(QStringLiteral("expected '%1', found '%2'").arg(QLatin1String(p), tok_.text));
        advance();
    }

    // Lowest precedence: value if condition else other. The else side recurses, so a if x else b
    // if y else c groups to the right, while a conditional used as the condition needs
    // parentheses. As both sides are evaluated, a failure in the side not taken still ends the
    // render.
    Value expression()
    {
        Value v = filtered();
        if (!isName("if"))
            return v;
        advance();
        const Value condition = filtered();
        if (!isName("else"))
            fail(QStringLiteral("an if without else"));
        advance();
        const Value otherwise = expression();
        return truthy(condition) ? v : otherwise;
    }

    Value filtered()
    {
        Value v = postfix();
        // Filters chain from left to right, each taking the previous result; x|round(1)|tojson
        // rounds first and then encodes.
        while (isPunct("|")) {
            advance();
            if (tok_.type != Token::Type::Name)
                fail(QStringLiteral("a filter without a name"));
            const QString name = tok_.text;
            advance();
            std::vector<Value> args;
            if (isPunct("(")) {
                advance();
                // Accepts empty parentheses and a comma before the closing one. The list and dict
                // literals in primary() use the same loop shape.
                while (!isPunct(")")) {
                    args.push_back(expression());
                    if (!isPunct(")"))
                        expect(",");
                }
                advance();
            }
            v = filter(name, v, args);
        }
        return v;
    }

    static Value filter(const QString& name, const Value& v, const std::vector<Value>& args)
    {
        if (name == QLatin1String("tojson") && args.empty())
            return Value::string(toJson(v));
        // Text that is not a whole number gives 0 instead of failing: " 42 " becomes 42 and "abc"
        // becomes 0. Numbers are cut towards zero, so -2.7 becomes -2; none ends the render
        // through asFloat().
        if (name == QLatin1String("int") && args.empty()) {
            if (v.kind == Kind::String) {
                bool ok = false;
                const long long n = v.text.trimmed().toLongLong(&ok);
                return Value::whole(ok ? n : 0);
            }
            return Value::whole((long long)std::trunc(asFloat(v)));
        }
        if (name == QLatin1String("round") && args.size() <= 1) {
            const long long places = args.empty() ? 0 : args[0].integer;
            if (!args.empty() && args[0].kind != Kind::Int)
                fail(QStringLiteral("round takes a whole number of places"));
            // Scales, rounds to a whole number and scales back: 21.46 with one place becomes
            // 214.6, then 215, then 21.5.
            const double scale = std::pow(10.0, double(places));
            // Python rounds half to even on the stored value; no value of ours sits on a half.
            const double rounded = std::nearbyint(asFloat(v) * scale) / scale;
            // Zero places, given or by default, yields an Int, so 21.4 prints as "21" and not
            // "21.0".
            return places == 0 ? Value::whole((long long)rounded) : Value::decimal(rounded);
        }
        fail(QStringLiteral("the filter '%1' with %2 arguments is not in the subset").arg(name).arg(args.size()));
    }

    // Applies .name, [key] and [start:stop] in a loop, so a.b[0][1:3] works from left to right,
    // each step on the result of the one before.
    Value postfix()
    {
        Value v = primary();
        for (;;) {
            if (isPunct(".")) {
                advance();
                if (tok_.type != Token::Type::Name)
                    fail(QStringLiteral("an attribute without a name"));
                // a.b is the same lookup as a["b"]. The name has to be used before advance()
                // replaces tok_.
                v = lookup(v, Value::string(tok_.text));
                advance();
            } else if (isPunct("[")) {
                advance();
                std::optional<Value> start, stop;
                if (!isPunct(":"))
                    start = expression();
                if (isPunct(":")) {
                    advance();
                    if (!isPunct("]"))
                        stop = expression();
                    expect("]");
                    v = slice(v, start, stop);
                } else {
                    expect("]");
                    // start is set whenever this branch is reached: it is left empty only if a
                    // colon came first, and that leads to the slice branch.
                    v = lookup(v, *start);
                }
            } else {
                return v;
            }
        }
    }

    // A missing key or an index out of range ends the render instead of giving an empty value.
    // Strings cannot be indexed, only sliced.
    static Value lookup(const Value& v, const Value& key)
    {
        if (v.kind == Kind::Dict) {
            for (size_t i = 0; i < v.keys.size(); ++i)
                if (equal(v.keys[i], key))
                    return v.items[i];
            fail(QStringLiteral("no key '%1' (undefined)").arg(str(key)));
        }
        if (v.kind == Kind::List && key.kind == Kind::Int) {
            const long long n = (long long)v.items.size();
            // Negative indexes count from the end: with three items -1 becomes 2, while -4 becomes
            // -1 and is refused.
            const long long i = key.integer < 0 ? key.integer + n : key.integer;
            if (i < 0 || i >= n)
                fail(QStringLiteral("list index %1 out of range").arg(key.integer));
            return v.items[size_t(i)];
        }
        fail(QStringLiteral("'%1' looked up in a value that has no such item").arg(str(key)));
    }

    static Value slice(const Value& v, const std::optional<Value>& start, const std::optional<Value>& stop)
    {
        if (v.kind != Kind::String)
            fail(QStringLiteral("only strings are cut"));
        // Cutting by code points keeps a surrogate pair whole and makes positions count characters
        // as Python does.
        const QList<uint> points = v.text.toUcs4();
        const long long n = points.size();
        auto bound = [&](const std::optional<Value>& b, long long fallback) {
            if (!b)
                return fallback;
            if (b->kind != Kind::Int)
                fail(QStringLiteral("a cut needs whole numbers"));
            const long long i = b->integer < 0 ? b->integer + n : b->integer;
            // Bounds outside the string are clamped, not refused: for "hello", [-3:] runs from 2
            // to 5 and gives "llo", and [:99] gives the whole text. A start at or past the stop
            // gives an empty string.
            return std::clamp(i, 0LL, n);
        };
        const long long from = bound(start, 0), to = bound(stop, n);
        QString out;
        for (long long i = from; i < to; ++i)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[qsizetype(i)]), 1);
        return Value::string(out);
    }

    Value primary()
    {
        if (tok_.type == Token::Type::Number || tok_.type == Token::Type::String) {
            Value v = tok_.value;
            advance();
            return v;
        }
        if (isPunct("-")) {
            advance();
            Value v = primary();
            // A negated Int stays an Int because lookup() and slice() accept no other kind of
            // number; x[-1] depends on it.
            if (v.kind == Kind::Int)
                return Value::whole(-v.integer);
            return Value::decimal(-asFloat(v));
        }
        if (tok_.type == Token::Type::Name) {
            const QString name = tok_.text;
            advance();
            // Literal names are tested before the variables, so a variable called true or none
            // cannot be reached.
            if (name == QLatin1String("true") || name == QLatin1String("True")
                || name == QLatin1String("false") || name == QLatin1String("False")) {
                Value v;
                v.kind = Kind::Bool;
                // Only the four spellings above get here, so ignoring case merely tells true from
                // false.
                v.boolean = name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return v;
            }
            if (name == QLatin1String("none") || name == QLatin1String("None"))
                return {};
            // An undefined variable ends the render, where printing nothing would hide a misspelt
            // name.
            if (!vars_.contains(name))
                fail(QStringLiteral("the variable '%1' is undefined").arg(name));
            return vars_.value(name);
        }
        if (isPunct("(")) {
            advance();
            Value v = expression();
            expect(")");
            return v;
        }
        if (isPunct("[")) {
            advance();
            Value list;
            list.kind = Kind::List;
            while (!isPunct("]")) {
                list.items.push_back(expression());
                if (!isPunct("]"))
                    expect(",");
            }
            advance();
            return list;
        }
        if (isPunct("{")) {
            advance();
            Value dict;
            dict.kind = Kind::Dict;
            while (!isPunct("}")) {
                // keys and items run in parallel, keys[i] belonging to items[i], so every key
                // pushed needs exactly one item; lookup() relies on it.
                dict.keys.push_back(expression());
                expect(":");
                dict.items.push_back(expression());
                if (!isPunct("}"))
                    expect(",");
            }
            advance();
            return dict;
        }
        fail(QStringLiteral("unexpected '%1'").arg(tok_.text));
    }

    // The lexer and the variables are borrowed and must outlive the parser.
    Lexer& lexer_;
    const HomeAssistantTemplate::Variables& vars_;
    Token tok_;
};

} // namespace

Value Value::string(const QString& s)
{
    Value v;
    v.kind = Kind::String;
    v.text = s;
    return v;
}

Value Value::whole(long long n)
{
    Value v;
    v.kind = Kind::Int;
    v.integer = n;
    return v;
}

Value Value::decimal(double d)
{
    Value v;
    v.kind = Kind::Float;
    v.number = d;
    return v;
}

// Converts recursively, so nested arrays and objects become Lists and Dicts that templates can
// walk with lookup().
Value Value::fromJson(const QJsonValue& j)
{
    Value v;
    switch (j.type()) {
    case QJsonValue::Bool:
        v.kind = Kind::Bool;
        v.boolean = j.toBool();
        return v;
    case QJsonValue::Double: {
        const double d = j.toDouble();
        // JSON numbers arrive as doubles. Whole ones become Int, so 21 prints as "21" and can
        // serve as an index, while 21.5 stays a Float. Below 1e15 a double holds every whole
        // number exactly; larger values stay Float.
        if (d == std::floor(d) && std::abs(d) < 1e15)
            return whole((long long)d);
        return decimal(d);
    }
    case QJsonValue::String: return string(j.toString());
    case QJsonValue::Array:
        v.kind = Kind::List;
        for (const QJsonValue& item : j.toArray())
            v.items.push_back(fromJson(item));
        return v;
    case QJsonValue::Object: {
        v.kind = Kind::Dict;
        const QJsonObject o = j.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            v.keys.push_back(string(it.key()));
            v.items.push_back(fromJson(it.value()));
        }
        return v;
    }
    // JSON null ends up here and yields the default Value, the same one primary() returns for
    // none.
    default: return v;
    }
}

// error must not be null, as both outcomes write to it: the reason on failure, empty on success.
// Output built before a failure is discarded.
std::optional<QString> HomeAssistantTemplate::render(const QString& text, const Variables& variables, QString* error)
{
    QString out;
    try {
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(QStringLiteral("{{"), pos);
            // For "T {{ x }}!" the first literal is "T ", the lexer starts at index 4 and leaves
            // pos at 9, and the last literal is "!". A length of -1 takes the rest of the text.
            const QString literal = text.mid(pos, open < 0 ? -1 : open - pos);
            // Only text outside the blocks is searched, so "{%" within a string literal of a block
            // is allowed.
            if (literal.contains(QStringLiteral("{%")) || literal.contains(QStringLiteral("{#")))
                fail(QStringLiteral("a statement or comment block in the text"));
            out += literal;
            if (open < 0)
                break;
            Lexer lexer(text, open + 2);
            Parser parser(lexer, variables);
            out += str(parser.block());
            // Has to follow block(), since the lexer stands past "}}" only after the whole block
            // has been parsed.
            pos = lexer.position();
        }
    } catch (const Failure& f) {
        *error = f.what;
        return std::nullopt;
    }
    error->clear();
    return out;
}
