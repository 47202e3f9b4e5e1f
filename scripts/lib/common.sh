# Shared by scripts/run and scripts/test: install what is missing, build.
# Sourced, not run.

ZEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ZEL_BUILD_DIR=${ZEL_BUILD_DIR:-$ZEL_ROOT/build}

# Programs the build, the tests and the scripts call, each with the Debian package that brings it.
# A test checks that every program the tests and scripts start is listed here (socat is for the
# README's lines to the simulator's control socket). The Debian package's check (tests/program/
# debian-package.test.mjs) makes it with cpack, which calls dpkg-shlibdeps, file, readelf and
# objcopy, and checks it with lintian, appstreamcli, desktop-file-validate and man.
ZEL_TOOLS=(
  cmake:cmake g++:g++ gcc:gcc make:make pkg-config:pkg-config git:git sleep:coreutils
  glib-compile-resources:libglib2.0-dev-bin
  xvfb-run:xvfb xauth:xauth dbus-run-session:dbus dbus-launch:dbus-x11
  xwininfo:x11-utils xdotool:xdotool xclip:xclip import:imagemagick convert:imagemagick
  chromium:chromium WebKitWebDriver:webkit2gtk-driver
  markdown_py:python3-markdown rsvg-convert:librsvg2-bin
  update-mime-database:shared-mime-info gio:libglib2.0-bin
  desktop-file-validate:desktop-file-utils update-desktop-database:desktop-file-utils
  socat:socat python3:python3 fc-list:fontconfig Xvfb:xvfb
  cpack:cmake dpkg:dpkg dpkg-deb:dpkg dpkg-query:dpkg dpkg-shlibdeps:dpkg-dev file:file gzip:gzip
  readelf:binutils objcopy:binutils lintian:lintian appstreamcli:appstream man:man-db
)

# Libraries, fonts and the like: no program of their own to check. The fonts are the page's
# (cmake/ZelPackage.cmake names them for the package; a test keeps the lists in step);
# python3-debian reads the package's copyright file for the tests.
ZEL_LIBRARY_PACKAGES=(
  libgtk-3-dev libwebkit2gtk-4.1-dev libjson-glib-dev libhidapi-dev libusb-1.0-0-dev
  libboost-dev nlohmann-json3-dev python3-debian
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation fonts-wqy-microhei
)

# WebKitGTK's own test browser (package libwebkit2gtk-4.1-0, which libwebkit2gtk-4.1-dev brings).
zel_minibrowser() {
  printf '/usr/lib/%s/webkit2gtk-4.1/MiniBrowser\n' "$(gcc -print-multiarch)"
}

zel_log() { printf '==> %s\n' "$*" >&2; }

zel_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are not installed yet (after apt-get update), and Node.js
# with npm when there is no node at all.
zel_install_packages() {
  local missing=()
  local pkg
  local packages=("${ZEL_LIBRARY_PACKAGES[@]}") pair
  for pair in "${ZEL_TOOLS[@]}"; do packages+=("${pair##*:}"); done
  for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  zel_log "installing ${missing[*]}"
  zel_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  zel_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The page's libraries, exactly as locked.
zel_install_page_modules() {
  local stamp="$ZEL_ROOT/page/node_modules/.zel-lock-stamp"
  if [ -f "$stamp" ] && cmp -s "$stamp" "$ZEL_ROOT/page/package-lock.json"; then
    return 0
  fi
  zel_log "npm ci (page)"
  (cd "$ZEL_ROOT/page" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$ZEL_ROOT/page/package-lock.json" "$stamp"
}

# Every program of ZEL_TOOLS, node and npm, and the test browser must be there after the install
# step; names each one that is not and fails.
zel_check_tools() {
  local missing=() pair tool
  for pair in "${ZEL_TOOLS[@]}"; do
    tool=${pair%%:*}
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool (Debian package ${pair##*:})")
  done
  for tool in node npm; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool (Debian packages nodejs npm)")
  done
  [ -x "$(zel_minibrowser)" ] || missing+=("$(zel_minibrowser) (Debian package libwebkit2gtk-4.1-0)")
  if [ ${#missing[@]} -ne 0 ]; then
    zel_log "missing after the install step:"
    printf '    %s\n' "${missing[@]}" >&2
    return 1
  fi
}

# Configures (RelWithDebInfo; extra CMake arguments are passed on) and builds the targets named
# in ZEL_TARGETS, or everything (the test suites too) when it is empty.
ZEL_TARGETS=()
zel_build() {
  zel_log "building ${ZEL_TARGETS[*]:-everything} in $ZEL_BUILD_DIR"
  cmake -S "$ZEL_ROOT" -B "$ZEL_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  if [ ${#ZEL_TARGETS[@]} -gt 0 ]; then
    cmake --build "$ZEL_BUILD_DIR" -j "$(nproc)" --target "${ZEL_TARGETS[@]}"
  else
    cmake --build "$ZEL_BUILD_DIR" -j "$(nproc)"
  fi
}

zel_prepare() {
  zel_install_packages
  zel_check_tools
  zel_install_page_modules
  zel_build "$@"
}
