#!/usr/bin/env bash
# Builds the WebAssembly build's compiled dependencies, Bullet, SQLite and FreeType, from Debian's
# source packages with the Emscripten toolchain, once, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-~/.cache}/sitework/wasm-deps/<key>/{include,lib}
# The key holds the source packages' versions (those of the installed native -dev packages, so
# both builds run the same Bullet), Emscripten's version and this recipe's revision. A cached
# build is used without touching the network. The sources come through a private apt
# configuration under the cache (deb-src entries for the archives the system already uses); the
# system's apt configuration is left as it is.
# Prints the prefix on standard output (everything else goes to standard error).
set -euo pipefail
cd "$(dirname "$0")/.."
# Bump when the build below changes, so that caches built the old way are not used.
recipe=3

log() { echo "wasm-deps: $*" >&2; }

scripts/install-deps.sh --wasm >&2

export NODE_PATH=/usr/share/nodejs  # the Emscripten optimizer's acorn lives there
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/sitework"
deps_root="$cache_root/wasm-deps"
apt_dir="$cache_root/apt"
mkdir -p "$deps_root"

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
emscripten_version=$(cat /usr/share/emscripten/emscripten-version.txt)
# The packages, by source name, with the -dev package whose installed version each one follows.
sources=(bullet sqlite3 freetype)
declare -A dev_package=([bullet]=libbullet-dev [sqlite3]=libsqlite3-dev [freetype]=libfreetype-dev)
declare -A version
for source in "${sources[@]}"; do version[$source]=$(source_version "${dev_package[$source]}"); done
key_for() {
  local key=""
  for source in "${sources[@]}"; do key+="$source-${version[$source]}_"; done
  echo "${key}emscripten-${emscripten_version}_r$recipe"
}
prefix="$deps_root/$(key_for)"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

# One build at a time (two configures may ask together); the second finds the first's result.
exec 9>"$deps_root/.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

# The private apt configuration: the source side of each archive the system takes packages from.
apt_opts=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
)
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk '$1 == "deb" { print "deb-src " $2 " " $3 " " $4 }' | sort -u >"$apt_dir/sources.list"
if [[ ! -s "$apt_dir/sources.list" ]]; then
  echo "wasm-deps: apt names no archive to take the sources from" >&2
  exit 1
fi
log "fetching the source package lists"
apt-get "${apt_opts[@]}" update -q >&2

# The archive may have moved on since the native packages were installed: then take its version.
available() { apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk -v v="$2" '$1 == "Version:" && $2 == v { found = 1 } END { exit !found }'; }
newest() { apt-cache "${apt_opts[@]}" showsrc "$1" | awk '$1 == "Version:" { print $2 }' | sort -V | tail -1; }
for source in "${sources[@]}"; do
  if ! available "$source" "${version[$source]}"; then
    log "$source ${version[$source]} is no longer in the archive; taking $(newest "$source")"
    version[$source]=$(newest "$source")
  fi
done
prefix="$deps_root/$(key_for)"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

work="$prefix.build"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/out/include" "$work/out/lib"
jobs=${JOBS:-$(nproc)}
# The dependencies' code generation: -O3, and SIMD128 for the loops the compiler vectorises lane
# by lane (no reassociation, so every result is the scalar code's).
dep_flags="-O3 -msimd128"

wanted=()
for source in "${sources[@]}"; do wanted+=("$source=${version[$source]}"); done
log "fetching and unpacking the sources of ${wanted[*]}"
(cd "$work/src" && apt-get "${apt_opts[@]}" source -q "${wanted[@]}" >&2)
bullet_src=$(find "$work/src" -maxdepth 1 -type d -name 'bullet-*' | head -1)
sqlite_src=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
freetype_src=$(find "$work/src" -maxdepth 1 -type d -name 'freetype-*' | head -1)

# Bullet: only the libraries the physics backend links, in single precision as Debian builds it.
log "building bullet"
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="$dep_flags" -DCMAKE_CXX_FLAGS_RELEASE="$dep_flags" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON >&2
cmake --build "$work/bullet-build" -j"$jobs" --target LinearMath BulletCollision BulletDynamics >&2
for lib in LinearMath BulletCollision BulletDynamics; do
  find "$work/bullet-build" -name "lib$lib.a" -exec cp {} "$work/out/lib/" \;
done
(cd "$bullet_src/src" && find . -name '*.h' -exec install -D -m 0644 {} "$work/out/include/bullet/{}" \;)

# SQLite: the amalgamation from the source tree (tclsh and the host compiler make it), compiled
# without threads or extension loading, as the single-threaded build needs.
log "building sqlite"
mkdir -p "$work/sqlite-build"
(cd "$work/sqlite-build" && "$sqlite_src/configure" --disable-tcl -q >&2 && make -s sqlite3.c >&2)
emcc $dep_flags -c "$work/sqlite-build/sqlite3.c" -o "$work/sqlite-build/sqlite3.o" \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
  -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_SECURE_DELETE -DSQLITE_MAX_SCHEMA_RETRY=25 \
  -DSQLITE_DEFAULT_FILE_PERMISSIONS=0600
emar rcs "$work/out/lib/libsqlite3.a" "$work/sqlite-build/sqlite3.o"
install -m 0644 "$work/sqlite-build/sqlite3.h" "$sqlite_src/src/sqlite3ext.h" "$work/out/include/" 2>/dev/null ||
  install -m 0644 "$work/sqlite-build/sqlite3.h" "$work/out/include/"

# FreeType: the font engine alone (the game's font is TrueType), without the compression and
# image libraries it can use.
log "building freetype"
emcmake cmake -S "$freetype_src" -B "$work/freetype-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="$dep_flags" -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$work/out" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >&2
cmake --build "$work/freetype-build" -j"$jobs" >&2
cmake --install "$work/freetype-build" >&2

for source in "${sources[@]}"; do echo "$source ${version[$source]}"; done >"$work/out/versions.txt"
echo "emscripten $emscripten_version" >>"$work/out/versions.txt"
echo "recipe $recipe" >>"$work/out/versions.txt"
mv "$work/out" "$prefix"
touch "$prefix/.complete"
rm -rf "$work"
log "built into $prefix"
echo "$prefix"
