# Front door for building, running and testing; CMake does the real work.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test deps-build deps-test clean install package cross test-cross cross-configure

all: build

deps-build:
	@bash tools/install-deps.sh build

deps-test:
	@bash tools/install-deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps-build $(BUILD)/CMakeCache.txt
	@if [ -n "$(CMAKE_FLAGS)" ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: no test library is needed or built.
run: deps-build $(BUILD)/CMakeCache.txt
	@if [ -n "$(CMAKE_FLAGS)" ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS) --target veltranox
	./$(BUILD)/veltranox

# Configured again after the test libraries are installed, so that a build
# directory first set up by `make run` picks them up.
test: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# PREFIX (default /usr/local) and DESTDIR are honoured.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# With ARCH (a Debian architecture with a multiarch C library: arm64, armhf,
# ...): build-$(ARCH)/veltranox_<version>_$(ARCH).deb, from a dynamically
# linked build of the program for that architecture.
ifeq ($(ARCH),)
package: build
	cd $(BUILD) && cpack -G DEB
else
package: cross-configure
	cmake --build $(CROSS_BUILD) --target deb
endif

clean:
	rm -rf $(BUILD)

# The benchmark: the real program beside an ncurses peer on pseudo-terminals
# (bench/). Prints the table and writes it to bench/results.md. Not a test.
BENCH_BUILD ?= build-bench

.PHONY: bench
bench:
	@bash tools/install-deps.sh build bench
	cmake -S . -B $(BENCH_BUILD) -DVELTRANOX_BENCH=ON -DVELTRANOX_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target veltranox veltranox-ncurses vx_bench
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

# The vectors that the extended-arithmetic tests check on every CPU, written
# from this machine's x87 unit (x86-64 only) into tests/data/.
.PHONY: vectors
vectors: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target write_vectors
	./$(BUILD)/tests/write_vectors tests/data

# Other CPUs: ARCH is one of CROSS_ARCHES. `make cross ARCH=arm64` builds the
# program (build-arm64/veltranox) and its tests with Debian's cross compiler,
# statically linked; `make test-cross ARCH=arm64` runs the whole suite under
# qemu-user; without ARCH, test-cross runs every architecture in turn (or
# those in CROSS_ARCHES). The build directories are $(CROSS_PREFIX)<arch>;
# CROSS_FLAGS go to CMake.
CROSS_ARCHES ?= arm64 armhf i386 ppc64el s390x riscv64
CROSS_KNOWN := arm64 armhf i386 ppc64el s390x riscv64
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

ifeq ($(ARCH),)
test-cross:
	@for a in $(CROSS_ARCHES); do $(MAKE) --no-print-directory test-cross ARCH=$$a || exit 1; done
else
test-cross: cross
	ctest --test-dir $(CROSS_BUILD) --output-on-failure --no-tests=error -j $(JOBS)
endif
