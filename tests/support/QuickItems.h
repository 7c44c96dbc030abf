#pragma once
// Finding items in a window's visual tree, for interface tests.
//
//   QQuickItem* field = findItem(window->contentItem(), named("TBDisplayed"));
//   QQuickItem* sheet = findItem(window->contentItem(), named("actionSheet"), Visibility::VisibleOnly);

#include <QQuickItem>
#include <QString>

#include <functional>

enum class Visibility { Any, VisibleOnly };

// The first item, depth first, that `match` accepts; with VisibleOnly the
// search does not enter hidden items.
inline QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match,
                            Visibility visibility = Visibility::Any)
{
    if (!root || (visibility == Visibility::VisibleOnly && !root->isVisible()))
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, match, visibility))
            return found;
    return nullptr;
}

inline std::function<bool(QQuickItem*)> named(const QString& name)
{
    return [name](QQuickItem* item) { return item->objectName() == name; };
}
