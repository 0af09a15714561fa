#!/usr/bin/env bash
# Installs the Debian packages with apt into a scratch root, uses them, purges
# them and checks that nothing of them is left. The scratch root is this
# system seen through an overlay whose writable layer is a tmpfs, in the mount
# namespace of the caller (unshare --mount, scripts/test-packages): what apt
# and dpkg change there is gone when the namespace ends.
# Usage: apt-scratch-root.sh WORK-FOLDER DEBS-FOLDER SOURCE-FOLDER
set -euo pipefail
work=$1 debs=$2 source=$3
scratch=$work/scratch
mkdir -p "$scratch"
mount -t tmpfs tmpfs "$scratch"
mkdir -p "$scratch/upper" "$scratch/work" "$scratch/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
root=$scratch/root
mount --bind /proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mkdir -p "$root/mnt/debs" "$root/mnt/source"
mount --bind "$debs" "$root/mnt/debs"
mount --bind -o ro "$source" "$root/mnt/source"
# Files of the system that are mounts of their own (a container's) are not in the overlay.
for file in /etc/resolv.conf /etc/hosts; do
  [ -f "$file" ] && touch "$root$file" && mount --bind "$file" "$root$file"
done
mount -t tmpfs tmpfs "$root/tmp"

packages=$(for deb in "$debs"/*.deb; do dpkg-deb -f "$deb" Package; done | tr '\n' ' ')
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
  bash -euo pipefail -c '
fail() { echo "scratch root: FAILED: $*" >&2; exit 1; }
packages=$1
echo "-- apt install ./*.deb"
apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends /mnt/debs/*.deb >/tmp/apt-install.log 2>&1 \
  || { tail -30 /tmp/apt-install.log; fail "apt install"; }
for package in $packages; do
  [ "$(dpkg-query -W -f="\${Status}" "$package")" = "install ok installed" ] || fail "$package is not installed"
done
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
hive=/var/lib/vexlo/registry.reg
echo "-- registration in $hive"
grep -qF "@=\"$libdir/libtarvo.so.1\"" "$hive" || fail "Tarvo is not registered"
grep -qF "@=\"$libdir/libquorrel.so.1\"" "$hive" || fail "Quorrel is not registered"
echo "-- a client built against the installed -dev packages"
cmake -S /mnt/source/packaging/install-test -B /tmp/client -G Ninja >/tmp/client.log 2>&1 \
  && cmake --build /tmp/client >>/tmp/client.log 2>&1 || { cat /tmp/client.log; fail "building the client"; }
QT_QPA_PLATFORM=offscreen /tmp/client/install-client | tee /tmp/client.out
grep -qx "hive $hive" /tmp/client.out || fail "the client does not read the machine hive"
grep -qx "Tarvo.XShpLabel XShpLabel" /tmp/client.out || fail "Tarvo.XShpLabel not created"
grep -qx "Quorrel.GMisc FmtVersion 1.01.0006" /tmp/client.out || fail "Quorrel.GMisc FmtVersion"
echo "-- the Designer plugin resolves its libraries"
plugin=$(dpkg -L tarvo-designer-plugin | grep "/libtarvo_designer.so$")
! ldd "$plugin" | grep -q "not found" || fail "the Designer plugin misses a library"
dpkg -L $packages | sort -u >/tmp/installed-files
echo "-- apt purge"
apt-get -o DPkg::Lock::Timeout=600 purge -y -q $packages >/tmp/apt-purge.log 2>&1 || { tail -30 /tmp/apt-purge.log; fail "apt purge"; }
for package in $packages; do
  ! dpkg-query -W -f="\${Status}" "$package" 2>/dev/null | grep -q installed || fail "$package is still there"
done
[ ! -e "$hive" ] && [ ! -e /var/lib/vexlo ] || fail "the machine hive is left after purging"
while read -r path; do
  [ -d "$path" ] && continue
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after purging"
done </tmp/installed-files
echo "-- installed, used and purged clean"
' scratch "$packages"
# What the packages left behind in the scratch root, beyond apt's and dpkg's own records.
left=$(cd "$scratch/upper" && find . \( -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log -o -path ./tmp \) -prune -o \
  -print | grep -iE 'vexlo|tarvo|quorrel' || true)
[ -z "$left" ] || { echo "left after purging: $left" >&2; exit 1; }
