/*
 * Turns a JSON description into a tree of views and keeps their frames in step with the screen's
 * size. Loading evaluates the metrics first, then builds the views depth first, noting frames,
 * actions and delegate flags in members that later steps read. Connecting, which needs a finished
 * load, matches the views' names and actions against a target object through Qt's meta-object
 * system. A new layout evaluates the kept expressions again, so they are stored as JSON values
 * beside the views. Loading stops at the first error, with its text in error_.
 */
#include "InterfaceDescription.h"

#include "ViewControllerBase.h"

#include "controls/Button.h"
#include "controls/ImageView.h"
#include "controls/Label.h"
#include "controls/SegmentedControl.h"
#include "controls/Slider.h"
#include "controls/Switch.h"
#include "controls/TableView.h"
#include "controls/TextField.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

#include <algorithm>

namespace platform {

namespace {

// A tiny recursive-descent evaluator for frame expressions: numbers, + - * /,
// parentheses, min(a, b), max(a, b) and the names of the scope.
class Expression {
public:
    Expression(const QString& text, const InterfaceDescription::Scope& scope) : s_(text), scope_(scope) {}

    // Text left over after a complete sum is an error: "3 4" reads 3, stops at the 4 and returns
    // false. `out` is written even then, so its value counts only when the result is true.
    bool parse(double* out)
    {
        *out = sum();
        skip();
        return ok_ && i_ == s_.size();
    }

private:
    void skip()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    // Consumes nothing but spaces when the next character is another one, so the caller can go on
    // and read something else there.
    bool take(QChar c)
    {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // The loop makes operators of equal rank group from the left: "10 - 4 - 3" goes from 10 to 6
    // to 3, where a recursive right side would give 9.
    double sum()
    {
        double v = product();
        for (;;) {
            skip();
            if (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-')) {
                const QChar op = s_[i_++];
                const double r = product();
                v = op == u'+' ? v + r : v - r;
            } else {
                return v;
            }
        }
    }
    // Binds tighter than sum because sum takes its operands from here: in "2 + 3 * 4" this returns
    // 12 for the second operand, and sum makes it 14.
    double product()
    {
        double v = factor();
        for (;;) {
            skip();
            if (i_ < s_.size() && (s_[i_] == u'*' || s_[i_] == u'/')) {
                const QChar op = s_[i_++];
                const double r = factor();
                v = op == u'*' ? v * r : v / r;
            } else {
                return v;
            }
        }
    }
    // name has already taken the opening parenthesis. Both arguments are full sums, so calls nest,
    // as in "min(w, max(h, 40))". A missing comma or parenthesis only clears ok_; reading goes on,
    // and parse reports the failure at the end.
    double call(const QString& function)
    {
        const double a = sum();
        if (!take(u','))
            ok_ = false;
        const double b = sum();
        if (!take(u')'))
            ok_ = false;
        return function == u"min" ? std::min(a, b) : std::max(a, b);
    }
    double name()
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_'))
            ++i_;
        const QString word = s_.mid(start, i_ - start);
        // Only a parenthesis makes these words functions; without one they are looked up like
        // other names. The screen and parent sizes are tested before the metrics, so a metric
        // called "w" would be hidden by the parent's width. Case matters: W and w are different
        // values.
        if ((word == u"min" || word == u"max") && take(u'('))
            return call(word);
        if (word == u"W")
            return scope_.screen.width();
        if (word == u"H")
            return scope_.screen.height();
        if (word == u"w")
            return scope_.parent.width();
        if (word == u"h")
            return scope_.parent.height();
        const auto found = scope_.metrics.constFind(word);
        if (found == scope_.metrics.cend()) {
            ok_ = false;
            return 0;
        }
        return found.value();
    }
    // Reads one operand. The minus sign applies to the next factor alone, so "2 - -3" gives 5. A
    // number directly followed by a name is not a product: "2w" reads 2 and leaves the w, which
    // parse refuses.
    double factor()
    {
        skip();
        if (i_ >= s_.size()) {
            ok_ = false;
            return 0;
        }
        const QChar c = s_[i_];
        if (c == u'-') {
            ++i_;
            return -factor();
        }
        if (c == u'(') {
            ++i_;
            const double v = sum();
            if (!take(u')'))
                ok_ = false;
            return v;
        }
        if (c.isLetter())
            return name();
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.'))
            ++i_;
        bool good = false;
        const double v = s_.mid(start, i_ - start).toDouble(&good);
        if (!good)
            ok_ = false;
        return v;
    }

    QString s_;
    // Held by reference, so the scope must outlive the expression. evaluate builds and parses
    // within one statement, which keeps its Scope alive long enough.
    const InterfaceDescription::Scope& scope_;
    qsizetype i_ = 0;
    // Cleared by an error and not set again, so one mistake anywhere fails the whole expression,
    // whatever is read after it.
    bool ok_ = true;
};

// A missing key, a value that is no string and an unreadable colour all give the fallback. build
// passes the view's current colour, so such a key leaves the view as it was created.
QColor colorOf(const QJsonValue& v, const QColor& fallback)
{
    if (!v.isString())
        return fallback;
    const QColor c = QColor::fromString(v.toString());
    return c.isValid() ? c : fallback;
}

// An empty name stays empty; with the prefix added it would name the resource folder instead of no
// image.
QString resourceUrl(const QString& name)
{
    if (name.isEmpty())
        return {};
    return QStringLiteral("qrc:/lumino/resources/") + name;
}

} // namespace

InterfaceDescription::InterfaceDescription(QObject* parent) : QObject(parent) {}

// Without a parent or metrics, w and h equal W and H: for bounds 896 wide, "min(w - 16, 720)"
// compares 880 with 720 and gives 720.
bool InterfaceDescription::evaluate(const QString& expression, QSizeF bounds, double* result)
{
    return evaluate(expression, Scope{bounds, bounds, {}}, result);
}

bool InterfaceDescription::evaluate(const QString& expression, const Scope& scope, double* result)
{
    return Expression(expression, scope).parse(result);
}

bool InterfaceDescription::load(const QString& path, QSizeF screenBounds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    return loadJson(file.readAll(), screenBounds);
}

bool InterfaceDescription::loadJson(const QByteArray& json, QSizeF screenBounds)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        error_ = QStringLiteral("not a valid description: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject top = doc.object();
    screen_ = top.value(QStringLiteral("screen")).toString();
    bounds_ = screenBounds;
    // Metrics come as an array of pairs because their order counts; a QJsonObject sorts its keys
    // and would lose it.
    for (const QJsonValue& m : top.value(QStringLiteral("metrics")).toArray()) {
        const QJsonArray pair = m.toArray();
        const QString name = pair.at(0).toString();
        // The name must start with a letter because factor looks up a name only there; a metric
        // called "2x" could not be used in any expression. An empty pair is harmless above, as
        // QJsonArray::at gives an undefined value out of range.
        if (pair.size() != 2 || name.isEmpty() || !name.at(0).isLetter()) {
            error_ = QStringLiteral("a metric is not a [name, expression] pair");
            return false;
        }
        metricExpressions_.append({name, pair.at(1)});
    }
    if (!evaluateMetrics())
        return false;
    root_ = new View(this);
    root_->setObjectName(QStringLiteral("view"));
    root_->setFrame(QRectF(QPointF(0, 0), screenBounds));
    // The root takes the name "view", so a described view of that name is refused as a duplicate,
    // and a target's property called "view" receives the root. It is not added to order_.
    views_.insert(QStringLiteral("view"), root_);
    // Must be set before the first watchSubviews call, which connects nothing while appViews_ is
    // empty.
    appViews_ = top.value(QStringLiteral("appViews")).toObject();
    watchSubviews(root_);
    for (const QJsonValue& v : top.value(QStringLiteral("views")).toArray()) {
        if (!build(v.toObject(), root_))
            return false;
    }
    return true;
}

// Only keys that are present are applied, so a view keeps its own text where the description says
// nothing, while an empty string in the description does replace it.
void InterfaceDescription::applyAccessibility(View* view, const QJsonObject& d)
{
    if (d.contains(QStringLiteral("accessibilityLabel")))
        view->setAccessibilityLabel(d.value(QStringLiteral("accessibilityLabel")).toString());
    if (d.contains(QStringLiteral("accessibilityHint")))
        view->setAccessibilityHint(d.value(QStringLiteral("accessibilityHint")).toString());
}

void InterfaceDescription::watchSubviews(View* parent)
{
    // Views the app adds itself are described under their name in
    // "appViews"; they get their description when they join the screen.
    if (appViews_.isEmpty())
        return;
    // The signal does not say which view joined, so the lambda goes through the parent's subviews
    // each time. Names in views_ are passed over: build has given those their texts from their own
    // description.
    QObject::connect(parent, &View::subviewsChanged, this, [this, parent] {
        for (View* sub : parent->subviews()) {
            const QJsonValue d = appViews_.value(sub->objectName());
            if (d.isObject() && !views_.contains(sub->objectName()))
                applyAccessibility(sub, d.toObject());
        }
    });
}

// Creates one view, places it, then recurses into its subviews. Null means failure with error_
// set, and each caller passes it up at once. The view is placed and recorded before its subviews,
// so their "w" and "h" see its size and frames_ lists parents first, an order relayout relies on.
View* InterfaceDescription::build(const QJsonObject& d, View* parent)
{
    const QString type = d.value(QStringLiteral("type")).toString(QStringLiteral("View"));
    const QString name = d.value(QStringLiteral("name")).toString();
    View* view = nullptr;
    if (type == u"View") {
        view = new View(this);
    } else if (type == u"Label") {
        auto* l = new Label(this);
        if (d.contains(QStringLiteral("text")))
            l->setText(d.value(QStringLiteral("text")).toString());
        const QJsonArray font = d.value(QStringLiteral("font")).toArray();
        if (font.size() == 2)
            l->setFont(font.at(0).toString(), font.at(1).toDouble());
        l->setTextColor(colorOf(d.value(QStringLiteral("textColor")), l->textColor()));
        l->setTextAlignment(d.value(QStringLiteral("alignment")).toInt(0));
        view = l;
    } else if (type == u"Button") {
        auto* b = new Button(this);
        b->setTitle(d.value(QStringLiteral("title")).toString());
        b->setImage(resourceUrl(d.value(QStringLiteral("image")).toString()));
        view = b;
    } else if (type == u"Slider") {
        auto* s = new Slider(this);
        s->setRange(float(d.value(QStringLiteral("min")).toDouble(0)),
                    float(d.value(QStringLiteral("max")).toDouble(1)));
        s->setValue(float(d.value(QStringLiteral("value")).toDouble(0)));
        s->setContinuous(d.value(QStringLiteral("continuous")).toBool(true));
        view = s;
    } else if (type == u"Switch") {
        auto* s = new Switch(this);
        s->setOn(d.value(QStringLiteral("on")).toBool(false));
        view = s;
    } else if (type == u"SegmentedControl") {
        auto* s = new SegmentedControl(this);
        QStringList titles;
        for (const QJsonValue& t : d.value(QStringLiteral("titles")).toArray())
            titles.append(t.toString());
        s->setTitles(titles);
        s->setSelectedSegmentIndex(d.value(QStringLiteral("selected")).toInt(-1));
        s->setMomentary(d.value(QStringLiteral("momentary")).toBool(false));
        view = s;
    } else if (type == u"TextField") {
        auto* t = new TextField(this);
        t->setPlaceholder(d.value(QStringLiteral("placeholder")).toString());
        t->setText(d.value(QStringLiteral("text")).toString());
        view = t;
    } else if (type == u"ImageView") {
        auto* i = new ImageView(this);
        i->setSource(resourceUrl(d.value(QStringLiteral("image")).toString()));
        view = i;
    } else if (type == u"TableView") {
        view = new TableView(this);
    } else {
        error_ = QStringLiteral("unknown view type %1").arg(type);
        return nullptr;
    }
    if (!name.isEmpty()) {
        // Names are the keys for outlets and actions, so a second view of the same name would
        // replace the first in views_. A view without a name is allowed but cannot be looked up.
        if (views_.contains(name)) {
            error_ = QStringLiteral("two views named %1").arg(name);
            return nullptr;
        }
        view->setObjectName(name);
        views_.insert(name, view);
        order_.append(name);
    }
    view->setStyle(d.value(QStringLiteral("style")).toString());
    const QJsonValue frame = d.value(QStringLiteral("frame"));
    if (!applyFrame(view, parent, frame)) {
        error_ = QStringLiteral("the frame of %1 is not valid: %2")
                     .arg(name.isEmpty() ? type : name,
                          QString::fromUtf8(QJsonDocument(frame.toArray()).toJson(QJsonDocument::Compact)));
        return nullptr;
    }
    // Views without a frame are recorded too; a later layout skips them because their empty array
    // holds no expression.
    frames_.append({view, parent, frame});
    view->setHidden(d.value(QStringLiteral("hidden")).toBool(false));
    view->setAlpha(d.value(QStringLiteral("alpha")).toDouble(1));
    view->setBackgroundColor(colorOf(d.value(QStringLiteral("background")), view->backgroundColor()));
    view->layer()->setMasksToBounds(d.value(QStringLiteral("clip")).toBool(false));
    if (auto* c = qobject_cast<Control*>(view)) {
        c->setTintColor(colorOf(d.value(QStringLiteral("tint")), c->tintColor()));
        c->setEnabled(d.value(QStringLiteral("enabled")).toBool(true));
    }
    applyAccessibility(view, d);
    watchSubviews(view);
    // The target is not known while loading, so the view is only remembered here and connect sets
    // its delegate.
    if (d.value(QStringLiteral("delegate")).toBool(false) || d.value(QStringLiteral("dataSource")).toBool(false))
        delegated_.append(view);
    const QString action = d.value(QStringLiteral("action")).toString();
    if (!action.isEmpty()) {
        // Actions are stored under the control's name, and connect finds the control again by it.
        // That the view really is a Control is checked only there.
        if (name.isEmpty()) {
            error_ = QStringLiteral("a control with action %1 has no name").arg(action);
            return nullptr;
        }
        actions_.insert(name, action);
    }
    parent->addSubview(view);
    for (const QJsonValue& sub : d.value(QStringLiteral("subviews")).toArray()) {
        if (!build(sub.toObject(), view))
            return nullptr;
    }
    return view;
}

// Each expression sees a scope with the metrics gathered so far. With W at 896, "min(W - 60, 720)"
// for panelW gives 720, and a following "(W - panelW) / 2" gives 88; in the other order the second
// would fail on an unknown name. Here w and h equal the screen's size.
bool InterfaceDescription::evaluateMetrics()
{
    // In order, so a metric may use the ones before it.
    metrics_.clear();
    for (const auto& [name, expression] : std::as_const(metricExpressions_)) {
        double value = 0;
        if (expression.isDouble()) {
            value = expression.toDouble();
        } else if (!evaluate(expression.toString(), Scope{bounds_, bounds_, metrics_}, &value)) {
            error_ = QStringLiteral("the metric %1 is not valid: %2").arg(name, expression.toString());
            return false;
        }
        metrics_.insert(name, value);
    }
    return true;
}

// A missing frame is valid and leaves the view where it is. Otherwise all four values are
// evaluated before setFrame, so a bad one changes nothing. In a parent 400 wide, [10, 0, "w - 20",
// 30] gives a width of 380.
bool InterfaceDescription::applyFrame(View* view, const View* parent, const QJsonValue& frame)
{
    if (frame.isUndefined())
        return true;
    const QJsonArray f = frame.toArray();
    if (f.size() != 4)
        return false;
    const Scope scope{bounds_, parent->bounds().size(), metrics_};
    double r[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = f.at(i);
        if (v.isDouble())
            r[i] = v.toDouble();
        else if (!v.isString() || !evaluate(v.toString(), scope, &r[i]))
            return false;
    }
    view->setFrame(QRectF(r[0], r[1], r[2], r[3]));
    return true;
}

// Needs a loaded description, which creates root_. The bounds and the root's frame change first,
// then the metrics, because the frames below read all three.
void InterfaceDescription::relayout(QSizeF screenBounds)
{
    bounds_ = screenBounds;
    root_->setFrame(QRectF(QPointF(0, 0), screenBounds));
    evaluateMetrics();
    // Parents come before their subviews, so "w" and "h" are already the
    // parent's new size.
    for (const Placement& p : std::as_const(frames_)) {
        // Only frames that depend on the screen move; the rest may have been
        // placed by the app since.
        bool relative = false;
        // One string among the four makes the whole frame count as relative: [0, 0, "W", 44] also
        // puts x, y and height back to the described values.
        for (const QJsonValue& v : p.frame.toArray())
            relative = relative || v.isString();
        if (relative)
            applyFrame(p.view, p.parent, p.frame);
    }
    emit laidOut();
}

// The metrics, W and H stay those of the last load or relayout; what differs is w and h, read
// afresh from each parent's bounds.
void InterfaceDescription::relayoutInside(const View* view)
{
    // Starts at the superview, so `view` itself is not inside and keeps the frame it was given.
    const auto inside = [view](const View* v) {
        for (const View* p = v ? v->superview() : nullptr; p; p = p->superview())
            if (p == view)
                return true;
        return false;
    };
    for (const Placement& p : std::as_const(frames_)) {
        bool relative = false;
        for (const QJsonValue& v : p.frame.toArray())
            relative = relative || v.isString();
        if (relative && inside(p.view))
            applyFrame(p.view, p.parent, p.frame);
    }
    emit laidOut();
}

// Works by names alone: delegates first, then outlets, then actions. A view without a matching
// property is passed over silently, since not each view needs an outlet; a property of the wrong
// type is reported through `missing`.
void InterfaceDescription::connect(QObject* target, QStringList* missing)
{
    // The controller becomes the delegate and data source where the
    // description says so, if it is one.
    for (View* v : std::as_const(delegated_)) {
        // Only text fields and tables use the flag. The cast gives null when the target does not
        // implement the interface.
        if (auto* field = qobject_cast<TextField*>(v)) {
            field->setDelegate(dynamic_cast<TextFieldDelegate*>(target));
        } else if (auto* table = qobject_cast<TableView*>(v)) {
            table->setDataSource(dynamic_cast<TableViewDataSource*>(target));
            table->setDelegate(dynamic_cast<TableViewDelegate*>(target));
        }
    }
    if (auto* controller = qobject_cast<ViewControllerBase*>(target))
        QObject::connect(this, &InterfaceDescription::laidOut, controller, &ViewControllerBase::viewDidLayoutSubviews);
    const QMetaObject* meta = target->metaObject();
    for (auto it = views_.cbegin(); it != views_.cend(); ++it) {
        const int index = meta->indexOfProperty(it.key().toUtf8().constData());
        if (index >= 0) {
            const QMetaProperty property = meta->property(index);
            // The variant holds a plain QObject*, and convert turns it into the property's own
            // pointer type. It fails when the view is not of that class, so a Label is not written
            // to a Button property.
            QVariant value = QVariant::fromValue<QObject*>(it.value());
            if (value.convert(property.metaType()))
                property.write(target, value);
            else if (missing)
                missing->append(QStringLiteral("outlet %1 has another type").arg(it.key()));
        }
    }
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        auto* control = qobject_cast<Control*>(views_.value(it.key()));
        // The lookup compares whole signatures: the action "tapped" needs a slot or invokable
        // method "tapped(QObject*)". One with no parameter, or with a more specific pointer type,
        // is not found.
        const QByteArray signature = it.value().toUtf8() + "(QObject*)";
        const int index = meta->indexOfMethod(signature.constData());
        if (!control || index < 0) {
            if (missing)
                missing->append(QStringLiteral("action %1 of %2").arg(it.value(), it.key()));
            continue;
        }
        const QMetaMethod method = meta->method(index);
        // With `target` as the context object, the connection ends when it is destroyed, so the
        // captured pointer is not used after that. The direct call finishes before the signal
        // returns.
        QObject::connect(control, &Control::actionSent, target, [target, method](QObject* sender) {
            method.invoke(target, Qt::DirectConnection, Q_ARG(QObject*, sender));
        });
    }
}

} // namespace platform
