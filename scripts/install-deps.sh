#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests use. Idempotent: asks dpkg
# first and only calls apt-get for what is missing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  # The test command, run as root, lets its own user through the folders above the checkout.
  acl
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils dbus dbus-x11
  # The hover window's test runs a window manager that composes nothing.
  openbox
  # The panel's tests also move the pointer as a warp, as remote desktops do.
  xdotool
  libx11-dev libxcb1-dev libxext-dev libxi-dev libxfixes-dev libxss-dev libxtst-dev
  libsqlite3-dev libical-dev
  # What an agent runs without asking runs in bubblewrap's namespaces.
  bubblewrap
  # The desktop's calendars: Evolution Data Server's client library, and its services for the tests.
  libecal2.0-dev evolution-data-server
  libarchive-dev libheif-dev libcld2-dev
  # Translate: the offline engine and its English–Spanish pair (more pairs install from the page).
  apertium apertium-eng-spa
  # Text grab: recognition (English pack), barcodes, reading aloud.
  libtesseract-dev tesseract-ocr-eng libzxing-dev qt6-speech-dev qt6-speech-speechd-plugin
  # Qt TextToSpeech's CMake files ask for the QML integration package.
  qt6-declarative-dev
  # Dictation: speech recognition, its English model, the audio stack, and the test recording.
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us pocketsphinx-testdata
  qt6-multimedia-dev gstreamer1.0-plugins-good
  # Hands-free voice and voice messages: replies read aloud (speech dispatcher, eSpeak NG voices)
  # and recordings as MPEG-4 AAC (GStreamer's libav encoders).
  speech-dispatcher espeak-ng gstreamer1.0-libav
  libglib2.0-dev libicu-dev gsettings-desktop-schemas libglib2.0-bin
  fonts-material-design-icons-iconfont
  # The tray tile's dot-matrix lettering.
  fonts-dejavu-core
  # Emoji in reactions and messages, in colour.
  fonts-noto-color-emoji
  # The Assistant's orb: OpenGL widgets, and Mesa's software renderer under Xvfb.
  libqt6opengl6-dev libgl1-mesa-dri
  nodejs npm
  # Outside agent sessions open in their desktop apps only where a scheme handler exists.
  xdg-utils
  # The screen benchmark shows a picture on its X server's root window.
  imagemagick
  # The agents' browser: Qt WebEngine (its own library, loaded at first use) and the site rules.
  qt6-webengine-dev libpsl-dev publicsuffix
  # The tray's video conversion to MPEG-4, and its thumbnails of PDFs (Poppler) and videos.
  ffmpeg libpoppler-qt6-dev ffmpegthumbnailer
  # A finished timer's chime where no notification sounds: the player and its sound theme.
  gnome-session-canberra sound-theme-freedesktop
)

missing=()
for p in "${packages[@]}"; do
  # A nodejs package that bundles npm (and conflicts with Debian's npm) already provides it.
  [[ "$p" == npm ]] && command -v npm >/dev/null && continue
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
