#!/usr/bin/env bash
# The packages cpack makes of the kit: the .deb's name, control fields and
# files (the libraries dpkg-shlibdeps worked out, the font), no lintian
# errors, the tarball holding the same tree. As root the .deb is installed
# with dpkg into a private root of its own (never the machine's), its
# commands and man pages are used there, and removing it leaves nothing.
set -u
build=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "$tool is not installed (dpkg-dev)"; exit 77; }
done
work=$(mktemp -d /tmp/kelvue-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G "DEB;TGZ" -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/out/velnora-kit_3.10-1_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velnora-kit && $(field Version) == 3.10-1 && $(field Section) == misc ]] ||
  fail "control: $(dpkg-deb -f "$deb" Package Version Section)"
[[ $(field Maintainer) == *"<"*@*">" ]] || fail "maintainer: $(field Maintainer)"
(($(field Description | wc -l) > 5)) || fail "no real description: $(field Description)"
depends=$(field Depends)
for package in libtinfo6 libzip4 libcairo2 libfontconfig1 fonts-dejavu-core; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

# Files: path, type and mode, owned by root.
dpkg-deb -c "$deb" | awk '{ print $6, substr($1, 1, 10), $2 }' | sed 's|^\./|/|' | sort >"$work/deb.list"
while read -r path mode; do
  grep -qx "$path $mode root/root" "$work/deb.list" || fail "not in the package as $mode: $path"
done <<'LIST'
/usr/bin/kelshow -rwxr-xr-x
/usr/bin/velnora-install -rwxr-xr-x
/usr/bin/lpt2pdf -rwxr-xr-x
/usr/bin/slidec -rwxr-xr-x
/usr/libexec/velnora-kit/KELSHOW -rwxr-xr-x
/usr/libexec/velnora-kit/kit/install -rwxr-xr-x
/usr/libexec/velnora-kit/kit/PKUNZIP.EXE -rwxr-xr-x
/usr/libexec/velnora-kit/kit/KELMR31A.ZIP -rw-r--r--
/usr/libexec/velnora-kit/kit/KELMR31E.ZIP -rw-r--r--
/usr/libexec/velnora-kit/kit/TESTDATA.ZIP -rw-r--r--
/usr/share/velnora-kit/KELVUE/KSMAIN.SCN -rw-r--r--
/usr/share/velnora-kit/KELVUE/KSMAIN.STX -rw-r--r--
/usr/share/velnora-kit/KELVUE/ORDERFRM.TXT -rw-r--r--
/usr/share/man/man1/kelshow.1.gz -rw-r--r--
/usr/share/man/man1/velnora-install.1.gz -rw-r--r--
/usr/share/man/man1/slidec.1.gz -rw-r--r--
/usr/share/doc/velnora-kit/copyright -rw-r--r--
/usr/share/doc/velnora-kit/changelog.Debian.gz -rw-r--r--
/usr/share/doc/velnora-kit/README.md -rw-r--r--
LIST
! grep -q "^/usr/bin/install " "$work/deb.list" || fail "a command named install on the PATH"
! grep -q "KELSHOW.CFG" "$work/deb.list" || fail "printer codes saved in the build went into the package"

# The tarball is the same tree, below its own top folder.
tgz=$(ls "$work/out"/velnora-kit-3.10-*.tar.gz) || fail "no tarball"
tar -tzf "$tgz" | grep -v '/$' | cut -d/ -f2- | sort >"$work/tgz.files"
awk '$2 !~ /^d/ { sub("^/usr/", "", $1); print $1 }' "$work/deb.list" | sort >"$work/deb.files"
diff "$work/deb.files" "$work/tgz.files" || fail "the tarball is not the .deb's tree"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian errors"; }
  grep "^[EW]:" "$work/lintian.log"
else
  echo "lintian is not installed: the package is not checked with it"
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the package is not installed"
  echo "package: the .deb and the tarball passed"
  exit 0
fi
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --log="$work/dpkg.log" --force-depends)
"${dpkg[@]}" -i "$deb" >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out"; fail "dpkg -i"; }
[[ $("$root/usr/bin/kelshow" --version) == "kelshow 3.10" ]] || fail "kelshow --version in the installed package"
[[ $(MANPATH="$root/usr/share/man" man -w kelshow) == "$root/usr/share/man/man1/kelshow.1.gz" ]] ||
  fail "man -w kelshow: $(MANPATH="$root/usr/share/man" man -w kelshow 2>&1)"
"${dpkg[@]}" --purge velnora-kit >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out"; fail "dpkg --purge"; }
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[[ -z $left ]] || fail "left after removal: $left"
[[ -z $(find "$root/usr" -mindepth 1 -print 2>/dev/null) ]] || fail "folders left: $(find "$root/usr" -mindepth 1)"
echo "package: the .deb and the tarball passed, installed and removed"
