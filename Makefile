# Front door for building, running and testing; CMake does the real work.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build program run check test deps-build deps-check deps-test clean install package dist
.PHONY: deps-windows windows test-windows package-windows bench-windows
.PHONY: cross test-cross cross-configure

all: build

deps-build:
	@bash tools/install-deps.sh build

deps-check:
	@bash tools/install-deps.sh check

deps-test:
	@bash tools/install-deps.sh test browser

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps-build $(BUILD)/CMakeCache.txt
	@if [ -n "$(CMAKE_FLAGS)" ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: no test library is needed or built. `make program`
# builds it as `make run` does, without starting it.
program: deps-build $(BUILD)/CMakeCache.txt
	@if [ -n "$(CMAKE_FLAGS)" ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS) --target veltranox

run: program
	./$(BUILD)/veltranox

# The inner loop: builds what changed and runs the unit tests alone (CTest
# label unit: the libraries in-process, no terminal, no outside tool),
# a few seconds. Configured again, as for `make test`, so that a build
# directory first set up by `make run` finds the test libraries.
check: deps-check
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -L '^unit$$' --output-on-failure --no-tests=error -j $(JOBS)

# Configured again after the test libraries are installed, so that a build
# directory first set up by `make run` picks them up. The web page is built
# too ($(WEB_BUILD)), for the browser tests, where emscripten is there (a
# system without apt may lack it: then those tests skip, or fail under CI=true).
test: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVELTRANOX_WEB_DIR=$(abspath $(WEB_BUILD)) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	@if command -v emcmake >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	  else echo "make test: no emscripten (emcmake), so the web page is not built" >&2; fi
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# PREFIX (default /usr/local) and DESTDIR are honoured.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# With ARCH (a Debian architecture with a multiarch C library: arm64, armhf,
# ...): build-$(ARCH)/veltranox_<version>_$(ARCH).deb, from a dynamically
# linked build of the program for that architecture.
# The umask is Debian's (dpkg-buildpackage's) whoever builds: the package's
# own archive members take their mode from it.
ifeq ($(ARCH),)
package: build
	cd $(BUILD) && umask 022 && cpack -G DEB
else
package: cross-configure
	cmake --build $(CROSS_BUILD) --target deb
endif

# The source tarball: the committed tree (git archive of HEAD), with a top
# folder veltranox-<version>/, as $(BUILD)/veltranox-<version>.tar.gz. The
# same commit gives the same bytes (gzip -n; the files keep the commit's time).
VERSION := $(shell sed -n 's/^project.veltranox VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DIST := veltranox-$(VERSION)
dist:
	@git rev-parse --is-inside-work-tree >/dev/null 2>&1 || \
	  { echo "make dist: needs the git checkout of the source" >&2; exit 2; }
	@git diff --quiet HEAD -- || echo "make dist: changes not committed are left out" >&2
	@mkdir -p $(BUILD)
	git -c tar.tar.gz.command="gzip -9n" archive --format=tar.gz --prefix=$(DIST)/ \
	  -o $(BUILD)/$(DIST).tar.gz HEAD
	@echo "$(BUILD)/$(DIST).tar.gz"

# Every build folder that the targets here write, as the variables name them
# now (the defaults, or BUILD=... and the like given to make), and nothing
# else. A target that writes a new folder adds it here.
BUILD_DIRS = $(BUILD) $(WEB_BUILD) $(WIN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(STATIC_BUILD) $(REPRO_DIR) \
  $(addprefix $(CROSS_PREFIX),$(CROSS_KNOWN))
clean:
	rm -rf $(BUILD_DIRS)

# The benchmark: the real program beside an ncurses peer on pseudo-terminals
# (bench/). Prints the table and writes it to bench/results.md. Not a test.
BENCH_BUILD ?= build-bench

.PHONY: bench
bench:
	@bash tools/install-deps.sh build bench
	cmake -S . -B $(BENCH_BUILD) -DVELTRANOX_BENCH=ON -DVELTRANOX_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target veltranox veltranox-ncurses vx_bench vx_chart_bench
	bash bench/run.sh $(BENCH_BUILD)

# Fuzzing (fuzz/): libFuzzer targets built with clang and the sanitizers in
# their own build directory. `make fuzz` runs each FUZZ_SECONDS, `make
# fuzz-short` each FUZZ_SHORT_SECONDS (for CI). A crash fails the target and
# leaves its input in $(FUZZ_BUILD)/fuzz-work/<target>/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SHORT_SECONDS ?= 12

.PHONY: deps-fuzz fuzz-build fuzz fuzz-short

deps-fuzz:
	@bash tools/install-deps.sh build fuzz

fuzz-build: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DVELTRANOX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-short: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SHORT_SECONDS)

# The web page (backends/web/): the program compiled to WebAssembly with
# emscripten into $(WEB_BUILD)/, which then holds the whole site: index.html,
# its style and scripts, veltranox.js and veltranox.wasm, the manifest and the
# service worker; and veltranox.html, the whole page in one file.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_CMAKE_FLAGS ?=
# emscripten's JavaScript tools find acorn and its kin only through NODE_PATH,
# in the folder where Debian puts node modules.
WEB_ENV = NODE_PATH="$$(dpkg -L node-acorn 2>/dev/null | sed -n 's|/acorn$$||p' | head -n 1)$${NODE_PATH:+:$$NODE_PATH}"

.PHONY: web serve-web bench-web deps-web

deps-web:
	@bash tools/install-deps.sh web

web: deps-web
	@if [ ! -f $(WEB_BUILD)/CMakeCache.txt ] || [ -n "$(WEB_CMAKE_FLAGS)" ]; then \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(WEB_CMAKE_FLAGS) >/dev/null; fi
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page on the loopback address; the first line printed is its
# address. The build's own output is shown only if the build fails.
serve-web:
	@log=$$(mktemp); \
	if ! $(MAKE) --no-print-directory web >"$$log" 2>&1; then cat "$$log"; rm -f "$$log"; exit 1; fi; \
	rm -f "$$log"
	@node tools/serve-web.js $(WEB_BUILD) $(WEB_PORT)

# The page's benchmark in headless Chromium (bench/web_bench.js): its weight
# and the single-file page's, the time to the first screen (desktop and
# phone), from a key to the drawn answer, the main thread's time at rest, and
# the stack after 10,000 transfers. Writes bench/web-results.md; and the chart
# view's redraw in each engine (bench/chart_web_bench.js), which writes
# bench/chart-web-results.md. Not a test.
bench-web: web
	@bash tools/install-deps.sh browser
	@bash tests/web/npm_ci.sh
	VX_WEB_DIR=$(abspath $(WEB_BUILD)) bash tests/web/with_page_server.sh $(WEB_BUILD) node bench/web_bench.js bench/web-results.md
	bash tests/web/with_page_server.sh $(WEB_BUILD) node bench/chart_web_bench.js bench/chart-web-results.md

# The page in each browser engine alone (tests/web/), without the rest of
# the suite: ENGINES (chromium firefox webkit, the default, or some of them)
# and VX_DEPTH (full, the default, or session: each engine's whole session,
# and Chromium's own tests) choose what runs. `make test` runs them too.
ENGINES ?= chromium firefox webkit

.PHONY: test-browsers
test-browsers: web
	@bash tools/install-deps.sh test browser
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVELTRANOX_WEB_DIR=$(abspath $(WEB_BUILD)) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target model_screen
	@for e in $(ENGINES); do \
	  bash tests/web/run_browser_tests.sh $(WEB_BUILD) $(BUILD)/tests/model_screen $(BUILD)/web-artifacts $$e || exit 1; \
	done

# The icon in every size and form (packaging/icons/), written again by its
# generator after a change to the drawing (packaging/icon/). The files are
# committed, so that no build needs the generator; the icons test checks
# that they are what it writes.
.PHONY: icons
icons: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target make_icons
	./$(BUILD)/tests/make_icons packaging/icons

# The vectors that the extended-arithmetic tests check on every CPU, written
# from this machine's x87 unit (x86-64 only) into tests/data/.
.PHONY: vectors
vectors: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target write_vectors
	./$(BUILD)/tests/write_vectors tests/data

# Windows (mingw-w64, run under wine): `make windows` builds
# $(WIN_BUILD)/veltranox.exe, statically linked; `make test-windows` runs the
# Windows suite under wine through CTest, then the end-to-end session of the
# .exe under wine in tmux (its checker is built natively in $(BUILD)) and
# the program in wine's console window under Xvfb;
# `make package-windows` builds $(WIN_BUILD)/veltranox-<version>-windows-x64.zip.
WIN_BUILD ?= build-windows
WIN_CMAKE_FLAGS ?=
WIN_TOOLCHAIN = $(CURDIR)/cmake/toolchains/mingw64.cmake

deps-windows:
	@bash tools/install-deps.sh windows

$(WIN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) $(WIN_CMAKE_FLAGS)

windows: deps-windows $(WIN_BUILD)/CMakeCache.txt
	@if [ -n "$(WIN_CMAKE_FLAGS)" ]; then cmake -S . -B $(WIN_BUILD) $(WIN_CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(WIN_BUILD) -j $(JOBS) --target veltranox

test-windows: deps-windows deps-test $(WIN_BUILD)/CMakeCache.txt
	@if [ -n "$(WIN_CMAKE_FLAGS)" ]; then cmake -S . -B $(WIN_BUILD) $(WIN_CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(WIN_BUILD) -j $(JOBS)
	ctest --test-dir $(WIN_BUILD) --output-on-failure --no-tests=error -j $(JOBS)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target windows_e2e_tests
	VX_WINDOWS_EXE=$(WIN_BUILD)/veltranox.exe VX_WINDOWS_CRASH_EXE=$(WIN_BUILD)/tests/windows_crash.exe \
	  $(BUILD)/tests/windows_e2e_tests

package-windows: windows
	cmake --build $(WIN_BUILD) -j $(JOBS) --target zip

# The Windows program's benchmark under wine (bench/windows_run.sh): idle
# wake-ups in wine's console window and in tmux, start-up, key to screen.
# Writes bench/windows-results.md. Not a test.
bench-windows: windows
	@bash tools/install-deps.sh test
	bash bench/windows_run.sh $(WIN_BUILD)

# Other CPUs: ARCH is one of CROSS_KNOWN, the architectures that have a
# toolchain file in cmake/toolchains/ (the one list of them; a new file there
# is a new architecture everywhere). `make cross ARCH=arm64` builds the
# program (build-arm64/veltranox) and its tests with Debian's cross compiler,
# statically linked; `make test-cross ARCH=arm64` runs the whole suite under
# qemu-user; without ARCH, test-cross runs every architecture in turn (or
# those in CROSS_ARCHES). The build directories are $(CROSS_PREFIX)<arch>;
# CROSS_FLAGS go to CMake.
CROSS_KNOWN := $(shell sed -n 's/^set(VELTRANOX_DEB_ARCH \(.*\))$$/\1/p' cmake/toolchains/*.cmake)
CROSS_ARCHES ?= $(CROSS_KNOWN)
CROSS_PREFIX ?= build-
CROSS_BUILD = $(CROSS_PREFIX)$(ARCH)
CROSS_FLAGS ?=

cross-configure:
	@case " $(CROSS_KNOWN) " in *" $(ARCH) "*) ;; \
	  *) echo "make: ARCH must be one of: $(CROSS_KNOWN)" >&2; exit 2 ;; esac
	@bash tools/install-deps.sh cross-$(ARCH)
	bash tools/cross-test-libs.sh $(ARCH) $(CROSS_BUILD)/target $(JOBS)
	cmake -S . -B $(CROSS_BUILD) -DVELTRANOX_TARGET_LIBS=$(abspath $(CROSS_BUILD)/target) \
	  $(if $(wildcard $(CROSS_BUILD)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(ARCH).cmake) \
	  $(CROSS_FLAGS) >/dev/null

cross: cross-configure
	cmake --build $(CROSS_BUILD) -j $(JOBS)

# A toolchain file the list above missed (its name not read) would leave an
# architecture out unseen: every file that includes linux-cross.cmake must
# give one name.
ifeq ($(ARCH),)
test-cross:
	@n=$$(grep -l '^include(.*/linux-cross.cmake)' cmake/toolchains/*.cmake | wc -l); \
	  [ "$$n" -gt 0 ] && [ "$$n" -eq $(words $(CROSS_KNOWN)) ] || \
	  { echo "make: $$n toolchain files for Linux but CROSS_KNOWN is '$(CROSS_KNOWN)'" >&2; exit 2; }
	@for a in $(CROSS_ARCHES); do $(MAKE) --no-print-directory test-cross ARCH=$$a || exit 1; done
else
test-cross: cross
	ctest --test-dir $(CROSS_BUILD) --output-on-failure --no-tests=error -j $(JOBS)
endif

# Faults put into a copy of the tree one at a time (tests/mutants/, read by
# tools/mutants.sh): each must fail a unit test. On demand, not in CI.
.PHONY: mutants
mutants: deps-test
	bash tools/mutants.sh .

# Release: static programs, every artefact of the version in one folder, and
# the check that two builds of one commit give the same bytes.
#
# `make static` writes $(STATIC_BUILD)/veltranox-<version>-linux-x86_64, the
# program linked statically (no dynamic loader, no shared library) and
# stripped, from a static build of this machine's program; `make test-static`
# runs the whole suite in that build, the run in an empty root among it.
# With ARCH (one of CROSS_KNOWN), the cross build, which is static already,
# writes $(CROSS_BUILD)/veltranox-<version>-linux-<cpu>, and test-static is
# test-cross. `make package-web` writes $(WEB_BUILD)/veltranox-<version>-web.zip,
# the site. `make release` builds every artefact (for every architecture:
# slow) and gathers them into $(RELEASE_DIR) with their SHA256SUMS, then
# checks the folder. `make reproducible` builds the release twice from the
# committed tree, in two folders one after the other, and compares every
# artefact byte for byte ($(REPRO_DIR); slower still).
STATIC_BUILD ?= build-static
RELEASE_DIR ?= $(BUILD)/release
REPRO_DIR ?= build-reproducible
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null || echo amd64)
# The architectures with a Debian package: those Debian 12 has an archive of.
DEB_ARCHES := $(foreach a,$(CROSS_KNOWN),$(if $(shell grep -x 'set(VX_MULTIARCH OFF)' cmake/toolchains/$(a).cmake),,$(a)))

.PHONY: static-configure static test-static package-web release reproducible

ifeq ($(filter-out $(NATIVE_ARCH),$(ARCH)),)
# After the packages each target needs (deps-build or deps-test, listed first).
static-configure:
	cmake -S . -B $(STATIC_BUILD) -DVELTRANOX_STATIC=ON $(CMAKE_FLAGS) >/dev/null

static: deps-build static-configure
	cmake --build $(STATIC_BUILD) -j $(JOBS) --target static_program

test-static: deps-test static-configure
	cmake --build $(STATIC_BUILD) -j $(JOBS)
	ctest --test-dir $(STATIC_BUILD) --output-on-failure --no-tests=error -j $(JOBS)
else
static: cross-configure
	cmake --build $(CROSS_BUILD) -j $(JOBS) --target static_program

test-static: test-cross
endif

package-web: web
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target zip

release:
	@$(MAKE) --no-print-directory dist
	@$(MAKE) --no-print-directory package
	@$(MAKE) --no-print-directory static ARCH=
	@for a in $(CROSS_KNOWN); do $(MAKE) --no-print-directory static ARCH=$$a || exit 1; done
	@for a in $(DEB_ARCHES); do $(MAKE) --no-print-directory package ARCH=$$a || exit 1; done
	@$(MAKE) --no-print-directory package-windows
	@$(MAKE) --no-print-directory package-web
	bash tools/release-folder.sh $(RELEASE_DIR) \
	  $(BUILD)/$(DIST).tar.gz $(BUILD)/veltranox_$(VERSION)_$(NATIVE_ARCH).deb \
	  $(STATIC_BUILD)/veltranox-$(VERSION)-linux-* \
	  $(foreach a,$(CROSS_KNOWN),$(CROSS_PREFIX)$(a)/veltranox-$(VERSION)-linux-*) \
	  $(foreach a,$(DEB_ARCHES),$(CROSS_PREFIX)$(a)/veltranox_$(VERSION)_$(a).deb) \
	  $(WIN_BUILD)/veltranox-$(VERSION)-windows-x64.zip $(WEB_BUILD)/veltranox-$(VERSION)-web.zip \
	  $(WEB_BUILD)/veltranox.html=veltranox-$(VERSION).html
	bash tests/release_folder_test.sh $(RELEASE_DIR) $(VERSION) $(CURDIR) complete

reproducible: deps-test
	bash tests/reproducible_test.sh $(CURDIR) $(REPRO_DIR) $(JOBS) release
