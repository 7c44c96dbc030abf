# The Debian package, made by CPack from the install rules (scripts/make-deb.sh).
# dpkg-shlibdeps derives the shared-library dependencies from the binary; what
# Lumino loads at run time without linking to it is listed here by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian's synopsis starts with no article.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scrolling LED-style message sign")
set(CPACK_PACKAGE_DESCRIPTION "Lumino turns a desktop window into a glowing LED sign: write one or two
lines, pick a colour and a speed for each, choose an LED grid, and show the
message full screen, scrolling across it. Every confirmed text is kept in a
list of saved messages, and a message can be shared as a picture.")
set(CPACK_PACKAGE_CONTACT "Lumino Labs <support@lumino-labs.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(LUMINO_RUNTIME_PACKAGES
    # The QML modules the interface imports, and those they import in turn: the
    # controls' templates, and for the save dialog (drawn in QML, not native)
    # its layouts and Qt.labs.folderlistmodel. Debian's QML module packages do
    # not depend on one another, so each is named.
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-window
    qml6-module-qtquick-dialogs qml6-module-qtquick-layouts qml6-module-qt-labs-folderlistmodel
    # The window system plugins, and the media back end that plays the beep:
    # its decoder and sound-server sinks, and the ALSA sink for a system that
    # runs no sound server (a package of its own, not in -base or -good).
    qt6-qpa-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-alsa
    # The Wayland platform plugin: without it a session without X cannot start.
    qt6-wayland
    # The sign's face, the emoji and the scripts of other languages.
    fontconfig fonts-dejavu-core fonts-noto-color-emoji fonts-noto-core
    # Mail hand-off and the default picture viewer.
    xdg-utils
    # The icon theme the menu icon is installed into: without its index.theme,
    # menus and Qt do not search its folders, and a minimal system lacks it.
    hicolor-icon-theme)
list(JOIN LUMINO_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
