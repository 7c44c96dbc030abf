#pragma once
// The desktop window that draws the screens: it loads the QML interface,
// hands it the main screen's views, the screen stack, the dialog presenter
// and the keyboard's commands, and keeps the device's screen bounds equal to
// the window's size in points.
//
//   DesktopWindow window(device, {mainInterface, alerts, screens, shortcuts}, log);
//   if (!window.load()) return 1;   // the reason went to the log

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include "platform/FullScreen.h"
#include "platform/controls/View.h"

#include <memory>

class QQmlApplicationEngine;
class QQmlComponent;
class QScreen;
#include <QQuickWindow>

namespace platform {

class DesktopAlertPresenter;
class Device;
class InterfaceDescription;
class Log;
class ScreenStack;
class ShortcutCommands;

class DesktopWindow : public QObject, public FullScreenService {
    Q_OBJECT
    // True while the window covers the whole screen.
    Q_PROPERTY(bool fullScreen READ isFullScreen WRITE setFullScreen NOTIFY fullScreenChanged)
    // Window pixels per point of the main screen and the screens presented
    // over it: 1 up to a roomy window, then growing with the window, so a
    // large window shows the main screen larger rather than an island in
    // it; 1 in full screen, where the sign has a scale of its own.
    Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
public:
    // What the window draws and whom its gestures reach; each must outlive it.
    struct Content {
        InterfaceDescription& mainInterface;
        DesktopAlertPresenter& alerts;
        ScreenStack& screens;
        ShortcutCommands& shortcuts;
    };

    DesktopWindow(Device& device, Content content, Log& log, QObject* parent = nullptr);
    ~DesktopWindow() override;

    // Starts compiling the interface in the background (once); `load` does
    // it when nobody did.
    void prepare();
    bool load();
    QQuickWindow* window() const { return window_; }
    QQmlApplicationEngine* engine() const { return engine_.get(); }

    // The window size beyond which the main screen grows with the window.
    static constexpr double kRoomyWidth = 1600, kRoomyHeight = 900;

    bool isFullScreen() const { return fullScreen_; }
    double zoom() const { return zoom_; }
    void setFullScreen(bool fullScreen);

    // Screen pixels per point of the sign; 0 (the default) takes the device
    // model's points (see SignGeometry), 1 keeps one point per pixel.
    void setSignScale(double pixelsPerPoint) { signScale_ = pixelsPerPoint; }
    double signScale() const { return signScale_; }

    // The screen the sign is shown on, by its Qt name (QScreen::name); empty,
    // or a screen not connected now, for the main window's own.
    void setSignScreen(const QString& name) override { signScreen_ = name; }
    QString signScreen() const { return signScreen_; }
    QStringList screenNames() const override;
    void watchScreens(std::function<void()> changed) override;

    // Display mode: the window covers its screen on a black ground; the
    // device's bounds take the sign's screen at once, in the sign's points,
    // and the main screen is laid out in the window's (see FullScreen.h).
    // When the sign's screen is another one, the sign is shown full screen
    // there in a window of its own, and the main window stays as it is;
    // Escape in either window leaves, and so does unplugging that screen.
    void enterFullScreen(View& sign, std::function<void()> onEscape) override;
    void leaveFullScreen() override;
    bool coversMainScreen() const override { return !signOn_; }
    // The sign's own window, once made (for tests).
    QQuickWindow* signWindow() const { return signWindow_; }

    // The window's content size changed (called by the QML window). A
    // window below its least size (nothing holds it there without a window
    // manager) is raised to it; a portrait window is laid out as it stands.
    Q_INVOKABLE void contentResized(double width, double height);

signals:
    void fullScreenChanged();
    void zoomChanged();

private:
    // Lays the covering window of `size` out: the sign in its points, the
    // main screen in the window's.
    void layOutCovering(QSizeF size);
    void setZoom(double zoom);
    // Whether the compositor alone places and sizes windows (Wayland).
    static bool compositorPlacesWindows();
    // Shows the sign full screen on `screen` in its own window; false when
    // that window cannot be made.
    bool showSignOn(QScreen* screen);
    // Lays the sign out in its own window of `size`.
    void layOutSign(QSizeF size);

    Device& device_;
    Content content_;
    Log& log_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<QQmlComponent> compiling_;
    QPointer<QQuickWindow> window_;
    bool fullScreen_ = false;
    std::function<void()> onEscape_;
    QRect windowedGeometry_;
    QSizeF windowedBounds_;
    double signScale_ = 0;
    QString signScreen_;
    std::function<void()> screensChanged_;
    bool covering_ = false;
    QPointer<QScreen> signOn_;          // the sign's screen while it has a window of its own
    QPointer<QQuickWindow> signWindow_; // made on first use, hidden between uses
    double zoom_ = 1;
    double windowedZoom_ = 1;
    QPointer<View> sign_;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform
