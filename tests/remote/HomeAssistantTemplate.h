#pragma once
// Renders a template of a Home Assistant config as Home Assistant does: its
// templates are Jinja over Python values. Only the part of the language that
// our discovery configs use is here, and anything else is an error rather
// than a guess:
//
//   text and {{ expression }} blocks (a "{%" or "{#" in the text is an error)
//   names (a variable, true/false/none), whole and decimal numbers, quoted
//   strings, [list] and {dict} literals, x.attribute, x[index], x[start:stop]
//   (strings are cut by code points, as Python does), a if b else c, and the
//   filters tojson (Jinja's: sorted keys, non-ASCII and <>&' escaped),
//   round(n) (Home Assistant's: a float, a whole number for n = 0) and int.
//
//   HomeAssistantTemplate::Variables vars{{"value", HomeAssistantTemplate::Value::string("Open")}};
//   HomeAssistantTemplate::render("{\"display\":{{ value | tojson }}}", vars, &error);  // {"display":"Open"}

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

class HomeAssistantTemplate {
public:
    // A Python value as a template sees it.
    struct Value {
        enum class Kind { None, Bool, Int, Float, String, List, Dict };
        Kind kind = Kind::None;
        bool boolean = false;
        long long integer = 0;
        double number = 0;
        QString text;
        std::vector<Value> items;       // a list's items, a dict's values
        std::vector<Value> keys;        // a dict's keys

        static Value string(const QString& s);
        static Value whole(long long n);
        static Value decimal(double d);
        // JSON as Python's json module reads it: a whole number is an int.
        static Value fromJson(const QJsonValue& v);
    };
    using Variables = QMap<QString, Value>;

    // The rendered text, or nothing with `error` saying where it failed.
    static std::optional<QString> render(const QString& text, const Variables& variables, QString* error);
};
