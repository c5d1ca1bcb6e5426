# Two entry points for a fresh machine: `make run` and `make test`.
# `make test JOBS=4` builds and tests with that many jobs.
JOBS  := $(shell nproc)
BUILD := build
ASAN  := build-sanitize
FUZZ  := build-fuzz
TSAN  := build-tsan
# `make fuzz` runs this long, with this many fuzzing processes.
FUZZ_SECONDS := 600
FUZZ_JOBS    := 1

.PHONY: deps configure build calculator sanitize-build fuzz-build thread-sanitize-build test fuzz run bench clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the calculator needs: the library and ormeca-calc.
calculator: configure
	cmake --build $(BUILD) -j $(JOBS) --target ormeca-calc

sanitize-build: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORMECA_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

# The library and its libFuzzer target, with Clang, under ASan and UBSan.
fuzz-build: deps
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DORMECA_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS)

# The library and the thread tests only, under ThreadSanitizer.
thread-sanitize-build: deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORMECA_THREAD_SANITIZE=ON
	cmake --build $(TSAN) -j $(JOBS)

# Every tree's tests run to the end; then one line per tree and a total.
test: build sanitize-build fuzz-build thread-sanitize-build
	scripts/test-trees --jobs $(JOBS) --build $(BUILD) --sanitize $(ASAN) --fuzz $(FUZZ) --tsan $(TSAN)

# A longer search; findings land in $(FUZZ)/fuzz/findings/.
fuzz: fuzz-build
	tests/fuzz/run_fuzzer.py --fuzzer $(FUZZ)/tests/fuzz/calculator_line_fuzzer --work $(FUZZ)/fuzz \
		--seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS)

run: calculator
	$(BUILD)/front_end/ormeca-calc

bench: build
	bench/run_benchmarks.py $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(TSAN)
