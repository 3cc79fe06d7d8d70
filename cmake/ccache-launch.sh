#!/bin/sh
# Compiler launcher: runs a compile through ccache with the project's settings.
#
# A precompiled header is made from a header list that the same command also
# names with -include; when the .gch of an earlier build still lies beside
# that list, the preprocessor takes it as the list's contents, so ccache would
# key the new header on the old one rather than on the headers it is made of,
# and could hand back a header made from other sources. The old .gch goes
# first, so the key is always the headers' own text.
#
# CCACHE_BASEDIR maps the source tree to relative paths and CCACHE_NOHASHDIR
# leaves the working directory out of the hash, so a second clone (CI runs in
# a fresh one) hits what the first compiled. The sloppiness lets compiles that
# use a precompiled header be cached at all (nothing here uses __DATE__ or
# __TIME__).
base="$1"; ccache="$2"; shift 2
header=0; out=
prev=
for a in "$@"; do
  case "$prev" in -o) out="$a" ;; esac
  case "$prev$a" in -xc++-header|-xc-header) header=1 ;; esac
  prev="$a"
done
if [ "$header" = 1 ] && [ -n "$out" ]; then rm -f "$out"; fi
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime \
CCACHE_BASEDIR="$base" CCACHE_NOHASHDIR=1 exec "$ccache" "$@"
