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
// Frames are numbers or small expressions in W and H, the screen's bounds
// ("W - 60"), evaluated at load and again by `relayout`.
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

    // Evaluates a frame expression ("W - 60", "H * 0.5 + 10", 42).
    static bool evaluate(const QString& expression, QSizeF bounds, double* result);

signals:
    // The frames of the description hold for the new bounds; the
    // controller may now place what it placed itself.
    void laidOut();

private:
    View* build(const QJsonObject& description, View* parent);
    void applyFrame(View* view, const QJsonValue& frame, QSizeF bounds);
    static void applyAccessibility(View* view, const QJsonObject& description);
    void watchSubviews(View* parent);

    QString screen_;
    QString error_;
    View* root_ = nullptr;
    QHash<QString, View*> views_;
    QStringList order_;
    QHash<QString, QString> actions_;
    QList<QPair<View*, QJsonValue>> frames_;
    QList<View*> delegated_;
    QSizeF bounds_;
    QJsonObject appViews_;
};

} // namespace platform
