#include "support/TestPlatform.h"

#include "app/AppDelegate.h"
#include "platform/desktop/ActivationWatcher.h"
#include "rating/Ratewise.h"

#include <gtest/gtest.h>

using lumino::AppDelegate;

TEST(AppDelegate, EachActivationHidesTheStatusBarAndCountsALaunch)
{
    TestPlatform p;
    AppDelegate delegate(*p.services);
    EXPECT_TRUE(delegate.applicationDidFinishLaunchingWithOptions());
    EXPECT_FALSE(p.application.statusBarHidden);
    delegate.applicationDidBecomeActive();
    EXPECT_TRUE(p.application.statusBarHidden);
    EXPECT_EQ(p.application.statusBarAnimations, QList<int>{0});
    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(p.reopenSettings()->integerForKey(lumino::ratewise::kRatewiseLaunchCount), 2);
}

// The window's life as activations: the launch once shown, then each return
// to the active state after being inactive, and nothing else.
TEST(ActivationWatcher, CountsTheLaunchAndEachReturnFromInactive)
{
    struct Step {
        const char* event;
        int activations;
    };
    const Step steps[] = {
        {"active", 0},   // before the window is shown nothing counts
        {"shown", 1},    // the launch, even without focus
        {"active", 1},   // first focus after the launch is the same activation
        {"shown", 1},
        {"inactive", 1},
        {"active", 2},
        {"active", 2},
        {"hidden", 2},
        {"suspended", 2},
        {"active", 3},
    };
    platform::ActivationWatcher watcher;
    int signalled = 0;
    QObject::connect(&watcher, &platform::ActivationWatcher::didBecomeActive, [&] { ++signalled; });
    for (const Step& s : steps) {
        const std::string e = s.event;
        if (e == "shown")
            watcher.windowShown();
        else if (e == "active")
            watcher.applicationStateChanged(Qt::ApplicationActive);
        else if (e == "inactive")
            watcher.applicationStateChanged(Qt::ApplicationInactive);
        else if (e == "hidden")
            watcher.applicationStateChanged(Qt::ApplicationHidden);
        else
            watcher.applicationStateChanged(Qt::ApplicationSuspended);
        EXPECT_EQ(watcher.activations(), s.activations) << "after " << e;
    }
    EXPECT_EQ(signalled, 3);
}
