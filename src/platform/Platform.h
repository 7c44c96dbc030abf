#pragma once
// The platform services the app layer is written against, gathered so that
// `main` (or a test) can build them once and hand them to every screen.

namespace platform {

class RunLoop;
class SettingsStore;
class FileManager;
class Bundle;
class Log;
class Device;
class Application;
class SoundService;
class AlertPresenter;
class ScreenStack;
class NetworkStatus;
class MailService;
class Pasteboard;
class SocialAccounts;
class FullScreenService;
class RemotePairing;

struct Platform {
    RunLoop& runLoop;
    SettingsStore& settings;
    FileManager& files;
    Bundle& bundle;
    Log& log;
    Device& device;
    Application& application;
    SoundService& sound;
    AlertPresenter& alerts;
    ScreenStack& screens;
    NetworkStatus& network;
    // Sharing: the mail hand-off, the clipboard and the social accounts.
    MailService& mail;
    Pasteboard& pasteboard;
    SocialAccounts& social;
    // Where the window can cover the screen (none in some tests).
    FullScreenService* fullScreen = nullptr;
    // The remote page's pairing sheet (none in tests that do not ask for it).
    RemotePairing* remotePairing = nullptr;
};

} // namespace platform
