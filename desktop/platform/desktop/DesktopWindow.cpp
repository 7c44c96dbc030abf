/*
 * Loads the QML interface into the main window, lays its content out to the window's size, and
 * shows the sign full screen, either over the main window or in a second window on a chosen
 * screen. load has to succeed before display mode can start. covering_ says that display mode is
 * on and signOn_ that the sign has its own screen; leaveFullScreen reads both to undo what was
 * entered. A new size goes to the device's bounds first and then to a relayout of the views.
 */
#include "DesktopWindow.h"

#include "EditableTextAccessible.h"

#include "platform/Device.h"
#include "platform/ShortcutCommands.h"
#include "platform/SignGeometry.h"
#include "platform/controls/View.h"
#include "platform/ViewControllerBase.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "platform/InterfaceDescription.h"
#include "platform/Log.h"
#include "platform/desktop/MotionLog.h"

#include "platform/desktop/ApplicationIcon.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

QUrl mainUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Lumino/Main.qml"));
}

} // namespace

DesktopWindow::DesktopWindow(Device& device, Content content, Log& log, QObject* parent)
    : QObject(parent), device_(device), content_(content), log_(log)
{
}

DesktopWindow::~DesktopWindow()
{
    // The engine destroys the window after this body; by then it is a plain
    // QWindow and must not reach our filter any more.
    if (window_)
        window_->removeEventFilter(this);
    // The sign's window is ours, not the engine's.
    if (signWindow_) {
        signWindow_->removeEventFilter(this);
        // Deleted in the body, while the engine it was created with still exists.
        delete signWindow_.data();
    }
}

void DesktopWindow::prepare()
{
    // Later calls do nothing, so load can call this whether or not the caller started the
    // compilation early.
    if (engine_)
        return;
    // Before any item exists: the text field's editor is an editable text.
    installEditableTextAccessible();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Each warning goes to the log once, in its category: not to standard
    // error as well.
    engine_->setOutputWarningsToStandardError(false);
    QObject::connect(engine_.get(), &QQmlApplicationEngine::warnings, this, [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list)
            log_.warn(lcQml(), QStringLiteral("interface: %1").arg(e.toString()));
    });
    // Compiled on the engine's loader thread while the caller goes on; `load`
    // takes the compiled interface, or waits for it.
    compiling_ = std::make_unique<QQmlComponent>(engine_.get(), mainUrl(), QQmlComponent::Asynchronous);
}

bool DesktopWindow::load()
{
    prepare();
    QVariantMap properties;
    properties.insert(QStringLiteral("shell"), QVariant::fromValue<QObject*>(this));
    properties.insert(QStringLiteral("mainView"), QVariant::fromValue<QObject*>(content_.mainInterface.rootView()));
    properties.insert(QStringLiteral("device"), QVariant::fromValue<QObject*>(&device_));
    properties.insert(QStringLiteral("alerts"), QVariant::fromValue<QObject*>(&content_.alerts));
    properties.insert(QStringLiteral("screens"), QVariant::fromValue<QObject*>(&content_.screens));
    properties.insert(QStringLiteral("shortcuts"), QVariant::fromValue<QObject*>(&content_.shortcuts));
    // Set before load, because the engine gives initial properties to the root object as it
    // creates it.
    engine_->setInitialProperties(properties);
    engine_->load(mainUrl());
    compiling_.reset();
    if (engine_->rootObjects().isEmpty()) {
        log_.warn(lcQml(), QStringLiteral("interface: the main window could not be loaded"));
        return false;
    }
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (!window_) {
        log_.write(lcQml(), QStringLiteral("interface: the main QML object is not a window"));
        return false;
    }
    // Every window shows the application's icon; one is made only when the
    // application has none (its pictures are decoded each time).
    if (QGuiApplication::windowIcon().isNull())
        window_->setIcon(applicationIcon());
    if (motionlog::enabled()) {
        // Qt emits frameSwapped on the render thread when there is one; the direct connection
        // records the swap there and then, not after a trip through the GUI thread's queue.
        QObject::connect(window_, &QQuickWindow::frameSwapped, this, [] { motionlog::swap(); }, Qt::DirectConnection);
        motionlog::beatWhileAlive(this);
    }
    return true;
}

void DesktopWindow::setFullScreen(bool fullScreen)
{
    if (fullScreen == fullScreen_)
        return;
    fullScreen_ = fullScreen;
    emit fullScreenChanged();
}

void DesktopWindow::enterFullScreen(View& sign, std::function<void()> onEscape)
{
    // Replaced even when display mode is already on, so Escape always goes to the latest caller's
    // handler.
    onEscape_ = std::move(onEscape);
    if (covering_ || !window_)
        return;
    covering_ = true;
    sign_ = &sign;
    windowedBounds_ = device_.screenBounds();
    window_->installEventFilter(this);
    // Stays null when no screen is named or the named one is not connected; the sign then covers
    // the main window.
    QScreen* chosen = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (!signScreen_.isEmpty() && s->name() == signScreen_)
            chosen = s;
    // A second window is used only for a screen other than the main window's. If it cannot be
    // made, the sign falls back to covering the main window.
    if (chosen && chosen != window_->screen() && showSignOn(chosen))
        return;
    windowedGeometry_ = window_->geometry();
    windowedZoom_ = zoom_;
    // Covering lays the content out at the full size of the screen, so the windowed zoom is put
    // aside until leaveFullScreen.
    setZoom(1);
    QScreen* screen = window_->screen();
    const QRect area = screen ? screen->geometry() : windowedGeometry_;
    layOutCovering(QSizeF(area.size()));
    setFullScreen(true);
    // Without a window manager the full-screen state is only a wish: take
    // the screen's geometry ourselves. A Wayland compositor always has the
    // say, and gives the window its size back afterwards; a size asked for
    // now would become the size to come back to.
    if (!compositorPlacesWindows() && window_->geometry() != area)
        window_->setGeometry(area);
}

bool DesktopWindow::compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

bool DesktopWindow::showSignOn(QScreen* screen)
{
    // Made once and then only hidden and shown again, so the connections below are also made once.
    if (!signWindow_) {
        QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Lumino/SignWindow.qml")));
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("sign"), QVariant::fromValue<QObject*>(sign_.data())}});
        signWindow_ = qobject_cast<QQuickWindow*>(made);
        if (!signWindow_) {
            // Either null, which delete accepts, or an object that is not a window and has no
            // other owner.
            delete made;
            log_.write(lcQml(), QStringLiteral("interface: the sign's own window could not be made: %1")
                                    .arg(component.errorString()));
            return false;
        }
        signWindow_->setIcon(QGuiApplication::windowIcon());
        signWindow_->installEventFilter(this);
        const auto resized = [this] {
            // Between two showings signOn_ is null, and size changes of the hidden window must not
            // touch the layout.
            if (signOn_ && signWindow_)
                layOutSign(QSizeF(signWindow_->size()));
        };
        QObject::connect(signWindow_, &QWindow::widthChanged, this, resized);
        QObject::connect(signWindow_, &QWindow::heightChanged, this, resized);
        QObject::connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
            // The sign's screen was unplugged: display mode ends as by Escape.
            if (covering_ && signOn_ == gone && onEscape_) {
                // A copy is called, so the running handler survives if onEscape_ is replaced
                // during the call.
                auto escape = onEscape_;
                escape();
            }
        });
    }
    // Set before the window is resized and shown, so the size handlers above already follow its
    // real size.
    signOn_ = screen;
    sign_->setDrawnIn(QStringLiteral("sign"));
    const QRect area = screen->geometry();
    layOutSign(QSizeF(area.size()));
    signWindow_->setScreen(screen);
    signWindow_->setGeometry(area);
    signWindow_->showFullScreen();
    if (!compositorPlacesWindows() && signWindow_->geometry() != area)
        signWindow_->setGeometry(area);
    return true;
}

void DesktopWindow::layOutSign(QSizeF size)
{
    if (!sign_ || size.isEmpty())
        return;
    const SignGeometry sign = SignGeometry::of(size, device_.kind(), signScale_);
    sign_->setContentScale(sign.scale);
    sign_->setFrame(QRectF(QPointF(0, 0), size));
    device_.setSignBounds(sign.bounds);
    // Only the sign's own content is laid out again; the main window's views keep their layout.
    content_.mainInterface.relayoutInside(sign_);
}

void DesktopWindow::layOutCovering(QSizeF size)
{
    // The longer side is taken as the width: 1080 by 1920 is laid out as 1920 by 1080.
    const QSizeF landscape(std::max(size.width(), size.height()), std::min(size.width(), size.height()));
    const SignGeometry sign = SignGeometry::of(landscape, device_.kind(), signScale_);
    // The scale first: the sign's own views are laid out in its points.
    if (sign_)
        sign_->setContentScale(sign.scale);
    device_.setSignBounds(sign.bounds);
    device_.setScreenBounds(landscape);
    content_.mainInterface.relayout(landscape);
}

void DesktopWindow::leaveFullScreen()
{
    if (!covering_ || !window_)
        return;
    // Cleared first, so a resize or an Escape arriving during the steps below no longer counts as
    // display mode.
    covering_ = false;
    window_->removeEventFilter(this);
    if (sign_) {
        sign_->setContentScale(1);
        sign_->setDrawnIn(QString());
    }
    sign_ = nullptr;
    device_.setSignBounds(QSizeF());
    // The main window kept its size, zoom and state while the sign was elsewhere, so there is
    // nothing more to restore.
    if (signOn_) {
        signOn_ = nullptr;
        if (signWindow_)
            signWindow_->hide();
        return;
    }
    device_.setScreenBounds(windowedBounds_);
    content_.mainInterface.relayout(windowedBounds_);
    setZoom(windowedZoom_);
    setFullScreen(false);
    if (!compositorPlacesWindows() && window_->geometry() != windowedGeometry_)
        window_->setGeometry(windowedGeometry_);
}

bool DesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on both windows, so Escape works whichever has the focus. The key is
    // consumed and does not reach the interface as well.
    if ((watched == window_ || (watched == signWindow_ && signWindow_)) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && covering_ && onEscape_) {
        auto escape = onEscape_;
        escape();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QStringList DesktopWindow::screenNames() const
{
    QStringList names;
    for (const QScreen* s : QGuiApplication::screens())
        names.append(s->name());
    return names;
}

void DesktopWindow::watchScreens(std::function<void()> changed)
{
    // The signals are connected on the first call only; later calls just swap the callback, so a
    // change is not reported twice.
    const bool first = !screensChanged_;
    screensChanged_ = std::move(changed);
    if (!first)
        return;
    // After the application's list of screens has the change.
    const auto later = [this] {
        QMetaObject::invokeMethod(this, [this] { if (screensChanged_) screensChanged_(); }, Qt::QueuedConnection);
    };
    QObject::connect(qApp, &QGuiApplication::screenAdded, this, later);
    QObject::connect(qApp, &QGuiApplication::screenRemoved, this, later);
}

void DesktopWindow::setZoom(double zoom)
{
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    emit zoomChanged();
}

void DesktopWindow::contentResized(double width, double height)
{
    if (width <= 0 || height <= 0)
        return;
    // The size the window really got replaces the screen size assumed in enterFullScreen.
    if (fullScreen_) {
        layOutCovering(QSizeF(width, height));
        return;
    }
    if (window_) {
        const QSize least = window_->minimumSize();
        // Below the minimum the window is asked to grow, and the layout already uses the larger
        // size: with a least width of 400, a width of 300 is laid out as 400.
        if (width < least.width() || height < least.height()) {
            width = std::max(width, double(least.width()));
            height = std::max(height, double(least.height()));
            window_->resize(int(std::ceil(width)), int(std::ceil(height)));
        }
    }
    // The tighter direction decides, and the zoom never drops below 1. At twice kRoomyWidth and
    // three times kRoomyHeight the zoom is 2, and the content is laid out at half the window's
    // size.
    const double zoom = std::max(1.0, std::min(width / kRoomyWidth, height / kRoomyHeight));
    const QSizeF bounds(width / zoom, height / zoom);
    setZoom(zoom);
    device_.setScreenBounds(bounds);
    content_.mainInterface.relayout(bounds);
    // The sign elsewhere: the relayout gave it the main screen's frame.
    if (signOn_ && signWindow_)
        layOutSign(QSizeF(signWindow_->size()));
}

} // namespace platform
