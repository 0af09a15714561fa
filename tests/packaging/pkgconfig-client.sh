#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and builds a small client of
# Tarvo with nothing but what `pkg-config --cflags --libs tarvo` gives it,
# then runs it against the installed libraries.
# Usage: pkgconfig-client.sh <build folder> <scratch folder> <C++ compiler> <libdir> <configured prefix>
set -euo pipefail
build=$1 scratch=$2 compiler=$3 libdir=$4 configured=$5
prefix=$scratch/prefix
rm -rf "$scratch"
mkdir -p "$scratch"
# Installed elsewhere than configured: the libraries are not registered
# (a warning says so), which this client does not need.
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }

# The files name the configured prefix and place everything relative to it.
# A copy naming the scratch prefix instead stands for an install there (a
# pkg-config option would move Qt's prefix as well).
export PKG_CONFIG_PATH=$scratch/pkgconfig
mkdir -p "$PKG_CONFIG_PATH"
for module in vexlo-platform tarvo quorrel; do
  installed=$prefix/$libdir/pkgconfig/$module.pc
  [ -f "$installed" ] || { echo "no $module.pc"; exit 1; }
  grep -qx "prefix=$configured" "$installed" || { echo "$module.pc does not name the prefix $configured"; exit 1; }
  sed "s|^prefix=.*|prefix=$prefix|" "$installed" >"$PKG_CONFIG_PATH/$module.pc"
  pkg-config --print-errors --exists "$module"
done
flags=$(pkg-config --cflags --libs tarvo)
echo "pkg-config tarvo: $flags"
case "$flags" in *"-ltarvo"*"-lvexlo_platform"*) ;; *) echo "tarvo's flags miss a library"; exit 1 ;; esac

cat >"$scratch/client.cpp" <<'CPP'
#include "tarvo/XShpLabel.h"

#include <cstdio>

int main()
{
    std::puts(tarvo::XShpLabel::staticMetaObject.className());
    return 0;
}
CPP
# shellcheck disable=SC2086 # the flags are words
"$compiler" -std=c++20 -fPIC "$scratch/client.cpp" -o "$scratch/client" $flags
LD_LIBRARY_PATH=$prefix/$libdir QT_QPA_PLATFORM=offscreen "$scratch/client" | tee "$scratch/client.out"
grep -qx "tarvo::XShpLabel" "$scratch/client.out"
