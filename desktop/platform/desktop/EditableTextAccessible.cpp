/*
 * Gives Qt's accessibility layer an interface for the Qt Quick text editor that can change the
 * text as well as read it. The registered factory wraps such editors and leaves other objects
 * alone. The wrapper stores no text or state of its own: queries read the item's properties and
 * changes go straight to the item. Offsets passed on to the editor are clamped to its current
 * text, and rectangles are turned from item to screen coordinates.
 */
#include "EditableTextAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace platform {

namespace {

class EditableText final : public QAccessibleObject,
                           public QAccessibleActionInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit EditableText(QQuickItem* item) : QAccessibleObject(item) {}

    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return item()->window(); }

    QAccessibleInterface* parent() const override
    {
        // Climbs to the nearest ancestor that has an interface, since an item without one would
        // break the reader's tree. The window stands for its content item, and is also the answer
        // when no ancestor has one.
        QQuickWindow* w = item()->window();
        for (QQuickItem* p = item()->parentItem(); p; p = p->parentItem()) {
            if (w && p == w->contentItem())
                return QAccessible::queryAccessibleInterface(w);
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p))
                return iface;
        }
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return attached("name");
        case QAccessible::Description:
            return attached("description");
        case QAccessible::Value:
            return content();
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QQuickItem* i = item();
        QQuickWindow* w = i->window();
        if (!w || !w->isVisible() || !i->isVisible() || qFuzzyIsNull(i->opacity()))
            s.invisible = true;
        s.focusable = i->activeFocusOnTab();
        s.focused = i->hasActiveFocus();
        s.editable = !i->property("readOnly").toBool();
        s.readOnly = !s.editable;
        s.selectableText = true;
        s.disabled = !i->isEnabled();
        return s;
    }

    QRect rect() const override
    {
        QQuickItem* i = item();
        QQuickWindow* w = i->window();
        if (!w || !i->isVisible())
            return {};
        // Mapping to the scene first counts any scale of the items above, so the size is the one
        // on screen rather than the item's own width and height.
        const QRectF scene = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
        return QRect(w->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    // The caller casts the returned void pointer back to the interface it asked for. With several
    // base classes each lies at its own address in the object, so the pointer must be converted
    // before its type is lost.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleObject::interface_cast(t);
    }

    // Action: the focus, as Qt Quick offers it on a focusable item.
    QStringList actionNames() const override
    {
        return item()->activeFocusOnTab() ? QStringList{setFocusAction()} : QStringList();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == setFocusAction() && item()->isEnabled())
            item()->forceActiveFocus();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        *startOffset = item()->property("selectionStart").toInt();
        *endOffset = item()->property("selectionEnd").toInt();
    }
    int selectionCount() const override
    {
        return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { QMetaObject::invokeMethod(item(), "deselect"); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QMetaObject::invokeMethod(item(), "select", Q_ARG(int, clamp(startOffset)), Q_ARG(int, clamp(endOffset)));
    }
    int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override { item()->setProperty("cursorPosition", clamp(position)); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = content();
        const int start = std::clamp(startOffset, 0, int(all.size()));
        // A negative end means the end of the text: for "hello", 1 and -1 give "ello". An end
        // before the start is raised to it, so 3 and 1 give an empty string.
        const int end = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(content().size()); }
    QRect characterRect(int offset) const override
    {
        QRectF r;
        QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, clamp(offset)));
        QQuickWindow* w = item()->window();
        if (!w)
            return {};
        const QRectF scene = item()->mapRectToScene(r);
        return QRect(w->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        QQuickWindow* w = item()->window();
        if (!w)
            return -1;
        const QPointF local = item()->mapFromScene(QPointF(w->mapFromGlobal(point)));
        int position = -1;
        QMetaObject::invokeMethod(item(), "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, local.x()),
                                  Q_ARG(qreal, local.y()));
        return position;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    // Editable text: the editor's text changes, as typing changes it.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // The editor's readOnly stops typing but not a write to its text property, so the refusal
        // has to be made here.
        if (item()->property("readOnly").toBool() || !item()->isEnabled())
            return;
        QString all = content();
        const int start = clamp(startOffset);
        // With "hello", replacing 1 to 3 by "ey" gives "heylo" and puts the cursor at 3, after the
        // new text. Equal offsets insert and an empty text deletes, which is how insertText and
        // deleteText work.
        const int end = std::max(start, clamp(endOffset));
        all.replace(start, end - start, text);
        item()->setProperty("text", all);
        // The clamp reads the text again, so the cursor stays in range even if setting the text
        // led to a different one.
        item()->setProperty("cursorPosition", clamp(start + int(text.size())));
    }

private:
    QString content() const { return item()->property("text").toString(); }
    int clamp(int offset) const { return std::clamp(offset, 0, int(content().size())); }
    // A property of the item's Accessible attached object.
    QString attached(const char* name) const
    {
        // The attached object is a child of the item, present only once Accessible is used on it.
        // Its class is private to Qt Quick, so it is found by class name.
        for (QObject* child : item()->children())
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
                return child->property(name).toString();
        return {};
    }
};

// Qt asks with the object's class name and then those of its base classes, so a TextEdit extended
// in QML gets here too. Null leaves the object to the other factories; an interface returned here
// belongs to Qt's cache.
QAccessibleInterface* editableTextFactory(const QString& className, QObject* object)
{
    if (className != u"QQuickTextEdit")
        return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    return item ? new EditableText(item) : nullptr;
}

} // namespace

void installEditableTextAccessible()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The factory installed last is asked first, which puts this one ahead of Qt Quick's.
    // Interfaces are cached, so an editor already asked about keeps the one it has.
    QAccessible::installFactory(editableTextFactory);
}

} // namespace platform
