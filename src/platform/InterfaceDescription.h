#pragma once
// Loads a screen's interface description: a JSON file that creates the
// screen's views and controls with their frames, titles, ranges, images and
// initial states, fills the controller's outlets by name and wires each
// control's action to the controller's action of the given name.
//
//   InterfaceDescription ui;
//   if (!ui.load(":/lumino/ui/MainScreen.json", QSizeF(896, 414))) error(ui.errorString());
//   ui.connect(controller);      // outlets and actions
//
// Frames are numbers or small expressions, evaluated at load and again by
// `relayout`: W and H are the screen's bounds, w and h the parent view's size
// in its own points (its bounds),
// min(a, b) and max(a, b) bound a value, and the description's metrics name
// values that several frames share ("panelX + panelW - 52"). A frame that
// does not evaluate fails the load.
//
// Format: {"screen": NAME, "views": [VIEW...]} where VIEW is
//   {"name": ..., "type": "View|Label|Button|Slider|Switch|SegmentedControl|
//    TextField|ImageView|TableView", "frame": [x, y, w, h], "action": ...,
//    "subviews": [VIEW...], "accessibilityLabel": ..., "accessibilityHint": ...,
//    and the type's own keys (see the .cpp)}, and optionally
//   "appViews": {NAME: {"accessibilityLabel": ..., "accessibilityHint": ...}}
// for the views the app creates itself, applied when one of that name is
// added to a described view.

#include "controls/View.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>

namespace platform {

class InterfaceDescription : public QObject {
    Q_OBJECT
    Q_PROPERTY(platform::View* rootView READ rootView CONSTANT)
public:
    explicit InterfaceDescription(QObject* parent = nullptr);

    bool load(const QString& path, QSizeF screenBounds);
    bool loadJson(const QByteArray& json, QSizeF screenBounds);
    QString errorString() const { return error_; }
    QString screenName() const { return screen_; }

    // The view that holds the screen's top-level views, sized to the screen.
    View* rootView() const { return root_; }
    View* view(const QString& name) const { return views_.value(name); }
    template <typename T> T* viewAs(const QString& name) const { return qobject_cast<T*>(view(name)); }
    QStringList viewNames() const { return order_; }
    // Outlet name -> action name for each wired control.
    QHash<QString, QString> actions() const { return actions_; }

    // Sets every outlet of `target` that has a view of the same name, and
    // connects each control's action to the invokable method of that name
    // taking the sender (QObject*). Actions the target lacks are logged
    // through `missing`, not fatal. A screen controller also hears
    // `viewDidLayoutSubviews` after each `relayout`.
    void connect(QObject* target, QStringList* missing = nullptr);

    // Evaluates the frames again for new screen bounds, then sends `laidOut`.
    void relayout(QSizeF screenBounds);
    // Evaluates again the frames of the views inside `view`, whose own frame
    // or content scale was set by hand since (the sign in a window of its
    // own), then sends `laidOut`.
    void relayoutInside(const View* view);

    // What a frame expression's names stand for.
    struct Scope {
        QSizeF screen;                 // W, H
        QSizeF parent;                 // w, h
        QHash<QString, double> metrics;
    };
    // Evaluates a frame expression ("W - 60", "min(w - 16, 720)", 42); false
    // when it does not parse or names something unknown.
    static bool evaluate(const QString& expression, const Scope& scope, double* result);
    static bool evaluate(const QString& expression, QSizeF bounds, double* result);
    // The description's metrics for the current bounds.
    QHash<QString, double> metrics() const { return metrics_; }

signals:
    // The frames of the description hold for the new bounds; the
    // controller may now place what it placed itself.
    void laidOut();

private:
    View* build(const QJsonObject& description, View* parent);
    bool applyFrame(View* view, const View* parent, const QJsonValue& frame);
    bool evaluateMetrics();
    static void applyAccessibility(View* view, const QJsonObject& description);
    void watchSubviews(View* parent);

    struct Placement {
        View* view;
        const View* parent;
        QJsonValue frame;
    };

    QString screen_;
    QString error_;
    View* root_ = nullptr;
    QHash<QString, View*> views_;
    QStringList order_;
    QHash<QString, QString> actions_;
    QList<Placement> frames_;
    QList<QPair<QString, QJsonValue>> metricExpressions_;
    QHash<QString, double> metrics_;
    QList<View*> delegated_;
    QSizeF bounds_;
    QJsonObject appViews_;
};

} // namespace platform
