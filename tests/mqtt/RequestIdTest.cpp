// Reading the id of a request that cannot be decoded, so that its refusal
// can be answered: from the top level of the object only, and only an id
// that a request may have.

#include "remote/mqtt/RequestId.h"

#include <QList>

#include <gtest/gtest.h>

using lumino::mqtt::RequestId;

TEST(RequestIdTest, TheTopLevelIdIsReadAsFarAsThePayloadGoes)
{
    struct Case {
        QByteArray payload;
        // Empty: no id can be read.
        QString id;
    };
    const QList<Case> cases = {
        {"{\"version\":1,\"id\":\"u\",\"display\":\"\xff\"}", "u"},
        {R"(  {"version":1,"display":"x","id" : "late"})", "late"},
        {QByteArray(R"({"id":"big","display":")") + QByteArray(70000, 'x') + "\"}", "big"},
        {R"({"version":1,"id":"cut","display":"abc)", "cut"},
        {R"({"nested":{"id":"inner"},"list":[{"id":"no"}],"id":"outer"})", "outer"},
        {R"({"id":"\u00e9t\u00e9 \"quoted\""})", QString::fromUtf8("été \"quoted\"")},
        {R"({"id":"same","id":"same"})", "same"},
        {R"({"nested":{"id":"inner"}})", ""},
        {R"({"display":"say \"id\":\"no\"","x":1})", ""},
        {R"({"display":"id","x":"id"})", ""},
        {R"({"id":7,"display":"x"})", ""},
        {R"({"id":null})", ""},
        {R"({"id":"a","id":"b"})", ""},
        {R"({"id":""})", ""},
        {QByteArray(R"({"id":")") + QByteArray(129, 'i') + "\"}", ""},
        {QByteArray(R"({"id":")") + QByteArray(128, 'i') + "\"}", QString(128, u'i')},
        {R"({"id":"\ud800"})", ""},
        {"{\"id\":\"a\xff\"}", ""},
        {R"({"id":"ab)", ""},
        {"hello", ""},
        {R"(["id","x"])", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.left(80).toStdString());
        const std::optional<QString> id = RequestId::recover(c.payload);
        if (c.id.isEmpty())
            EXPECT_FALSE(id.has_value()) << id->toStdString();
        else
            EXPECT_EQ(id.value_or("(none)"), c.id);
    }
}
