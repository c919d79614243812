# A thin layer over CMake. `make run` and `make test` install what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# `make fuzz`: each fuzz target for FUZZ_SECONDS on FUZZ_WORKERS cores, FUZZ_PARALLEL targets at
# once (FUZZ_TARGETS: a subset by name, such as "archive taglines"). New inputs and findings go
# to $(FUZZ_BUILD)/fuzz-scratch, never into the committed corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= $(JOBS)
FUZZ_PARALLEL ?= 1
FUZZ_TARGETS ?=

.PHONY: all deps configure build run test test-asan fuzz format-check format install deb clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-demo.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DIW_SANITIZE=ON -DIW_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DIW_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DIW_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target iw_fuzz_targets
	FUZZ_PARALLEL=$(FUZZ_PARALLEL) fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_WORKERS) $(FUZZ_TARGETS)

format-check: deps
	scripts/format.sh --check

format:
	scripts/format.sh

install: build
	cmake --install $(BUILD)

# The Debian package inkwagon_<version>_amd64.deb, in $(BUILD)/.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
