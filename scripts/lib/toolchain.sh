# Sourced by the build scripts. Every build compiles with clang: its precompiled headers are
# loaded lazily, which makes a file of this project three to four times cheaper to compile than
# with gcc (whose precompiled headers cost a file more than they save here), and the sanitized
# build needs it for the fuzz targets. Through ccache when that is installed: `launcher` holds
# the configure options that say so (empty without ccache).
export CC=clang CXX=clang++
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Paths relative to the checkout, so that a clone in another folder reuses what was built.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Precompiled headers: their definitions and the new header's times are no reason to miss.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # The three builds (plain, sanitized, fuzz) together need more than ccache's 5 GB default.
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
