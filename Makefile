# Front door for building, running and testing; CMake does the real work.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test deps-build deps-test clean install package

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

run: build
	./$(BUILD)/veltranox

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# PREFIX (default /usr/local) and DESTDIR are honoured.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB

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
