# Two entry points for a fresh machine: `make run` and `make test`.
JOBS  := $(shell nproc)
BUILD := build
ASAN  := build-sanitize

.PHONY: deps configure build sanitize-build test run bench clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

sanitize-build: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORMECA_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

test: build sanitize-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/front_end/ormeca-calc

bench: build
	bench/run_benchmarks.py $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN)
