# Fetches and unpacks one of Debian's source packages, with Debian's patches applied.
# Sourced by the scripts that build libraries from Debian's sources (bullet.sh, web-libs.sh):
#   debian_source PACKAGE VERSION APT_DIR DEST
# unpacks source package PACKAGE at VERSION into DEST (once: a second call finds it there).
#
# apt-get runs on a package configuration of this project's own, below APT_DIR: the machine's
# source lists and package lists stay as they are, and no root is needed. The source is checked
# against the signed index of Debian's archive, as apt does for any download.

# Prints the source package and its version of an installed binary package, tab-separated;
# nothing when it is not installed.
debian_source_of() {
  dpkg-query -W -f='${source:Package}\t${source:Version}\n' "$1" 2>/dev/null || true
}

debian_source() {
  local package=$1 version=$2 apt_dir=$3 dest=$4
  if [[ -f "$dest/.unpacked" ]]; then
    return 0
  fi
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local suite keyring
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  if [[ -z "$suite" ]]; then
    echo "debian-source: /etc/os-release names no Debian release" >&2
    return 1
  fi
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main
EOF
  local -a apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
    # The files are ours: no need to hand the download to apt's own user.
    -o "APT::Sandbox::User=$(id -un)"
  )
  echo "debian-source: fetching Debian's source package $package $version"
  # The index is read once per configuration and run; a version it does not list refreshes it.
  if [[ ! -f "$apt_dir/.updated" ]]; then
    apt-get "${apt_options[@]}" -qq update
    touch "$apt_dir/.updated"
  fi
  rm -rf "$dest" "$dest.fetch"
  mkdir -p "$dest.fetch"
  if ! (cd "$dest.fetch" && apt-get "${apt_options[@]}" -q source "$package=$version"); then
    apt-get "${apt_options[@]}" -qq update
    (cd "$dest.fetch" && apt-get "${apt_options[@]}" -q source "$package=$version")
  fi
  local unpacked
  unpacked="$(find "$dest.fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  if [[ -z "$unpacked" ]]; then
    echo "debian-source: the source package $package did not unpack" >&2
    return 1
  fi
  mv "$unpacked" "$dest"
  rm -rf "$dest.fetch"
  touch "$dest/.unpacked"
}
