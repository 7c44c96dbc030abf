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
};

} // namespace platform
