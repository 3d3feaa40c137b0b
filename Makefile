# The two commands a newcomer needs:
#   make run    install what is missing, build, start Quorvane
#   make test   install what is missing, build, run every test
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
SANITIZE_DIR ?= build-asan
QT6_DIR ?= build-qt6
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test test-qt6 test-sanitize bench build build-program deps-run deps-test deps-bench install clean

deps-run:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

deps-bench:
	@tools/install-deps.sh bench

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Just the program, for make run: the tests are built by make test.
build-program: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvane

run: deps-run
	@$(MAKE) --no-print-directory build-program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: run it under Xvfb with 'xvfb-run -s \"-screen 0 1280x800x24\" $(BUILD_DIR)/src/quorvane'."; \
	  exit 1; \
	fi
	$(BUILD_DIR)/src/quorvane

test: deps-test
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-qt6
	@$(MAKE) --no-print-directory test-sanitize

# The same suite built with Qt 6, the end-to-end test included. The Windows checks do not depend
# on the toolkit and run only in the Qt 5 build above.
$(QT6_DIR)/CMakeCache.txt:
	cmake -S . -B $(QT6_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_QT_MAJOR=6

test-qt6: $(QT6_DIR)/CMakeCache.txt
	cmake --build $(QT6_DIR) -j $(JOBS)
	cd $(QT6_DIR) && ctest --output-on-failure -j $(JOBS) -LE '^windows$$'

# The same tests once more, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report fails), and the loader's fuzzer for FUZZ_SECONDS. The end-to-end and Windows (wine)
# tests drive programs that are not instrumented, so they run only in the plain build above.
$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORVANE_SANITIZE=ON -DQUORVANE_FUZZ=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake -S . -B $(SANITIZE_DIR) -DQUORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS) -LE '^(e2e|windows)$$'

bench: deps-bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCHMARKS=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target quorvane_bench
	$(BENCH_DIR)/bench/quorvane_bench

install: build
	cmake --install $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(SANITIZE_DIR) $(QT6_DIR)
