# The two commands a newcomer needs:
#   make run    install what is missing, build, start Quorvane
#   make test   install what is missing, build, run every test
# and make package, which builds the Debian package, and make windows, which cross-compiles
# Quorvane.exe with its installer and portable zip.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
SANITIZE_DIR ?= build-asan
THREAD_DIR ?= build-tsan
QT6_DIR ?= build-qt6
WINDOWS_DIR ?= build-windows
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test test-qt6 test-sanitize test-thread bench package install clean build \
	build-program configure-program configure-tests deps-run deps-test deps-bench deps-package \
	windows deps-windows

deps-run:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

deps-bench:
	@tools/install-deps.sh bench

deps-package:
	@tools/install-deps.sh package

deps-windows:
	@tools/install-deps.sh windows

# The build tree is configured on every run: it is cheap, and it is how CMake finds the tools
# that the deps-* step has just installed (a tool cached as missing is looked for again). For
# the tests a missing tool is an error naming its Debian package; for the program alone the
# test tools do not matter.
configure-program:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_REQUIRE_ALL_TESTS=OFF

configure-tests:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_REQUIRE_ALL_TESTS=ON \
	  -DQUORVANE_WINDOWS_BUILD_DIR=$(abspath $(WINDOWS_DIR))

build: configure-tests
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Just the program, for make run: the tests are built by make test.
build-program: configure-program
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvane

run: deps-run
	@$(MAKE) --no-print-directory build-program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: run it under Xvfb with 'xvfb-run -s \"-screen 0 1280x800x24\" $(BUILD_DIR)/src/quorvane'."; \
	  exit 1; \
	fi
	$(BUILD_DIR)/src/quorvane

test: deps-test
	@$(MAKE) --no-print-directory windows
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-qt6
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-thread

# The same suite built with Qt 6, the end-to-end test included. The Windows checks do not depend
# on the toolkit and run only in the Qt 5 build above.
# Configured every time, as the Qt 5 tree is, so that no test tool is left out.
test-qt6:
	cmake -S . -B $(QT6_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_QT_MAJOR=6 \
	  -DQUORVANE_REQUIRE_ALL_TESTS=ON
	cmake --build $(QT6_DIR) -j $(JOBS)
	cd $(QT6_DIR) && ctest --output-on-failure -j $(JOBS) -LE '^windows$$'

# The same tests once more, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report fails), and the loader's fuzzer for FUZZ_SECONDS. The end-to-end and Windows (wine)
# tests drive programs that are not instrumented, so they run only in the plain build above.
$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORVANE_SANITIZE=ON -DQUORVANE_FUZZ=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake -S . -B $(SANITIZE_DIR) -DQUORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  -DQUORVANE_REQUIRE_ALL_TESTS=ON >/dev/null
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS) -LE '^(e2e|windows)$$'

# The search's threads under ThreadSanitizer, built by clang in a tree of their own: the engine's
# own tests, which start, abandon and restart searches from several threads, the window's search
# with the index built beside it (typing over running searches, closing during a slow one), and
# the marks of a hit shown, found on a thread of their own (closing while it is inside a call).
test-thread:
	cmake -S . -B $(THREAD_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORVANE_SANITIZE_THREAD=ON
	cmake --build $(THREAD_DIR) -j $(JOBS) --target test_searchengine test_searchequivalence \
	  test_lifecycle test_readingaids
	cd $(THREAD_DIR) && ctest --output-on-failure \
	  -R '^(test_searchengine|test_searchwindow_threads|test_lifecycle|test_marks_threads)$$'

# Quorvane.exe, one self-contained 64-bit Windows program, with the installer
# Quorvane-<version>-win64.exe and the portable Quorvane-<version>-win64.zip beside it in
# $(WINDOWS_DIR). The static Qt it links is built from Debian's source by
# tools/build-windows-qt.sh the first time (half an hour to an hour) and cached in
# ~/.cache/quorvane.
windows: deps-windows
	@qt=$$(tools/build-windows-qt.sh) && \
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_PREFIX_PATH="$$qt" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	cd $(WINDOWS_DIR) && cpack -G "NSIS;ZIP"

bench: deps-bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCHMARKS=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target quorvane_bench
	$(BENCH_DIR)/bench/quorvane_bench

# The Debian package, $(BUILD_DIR)/quorvane_<version>_<arch>.deb: what make install installs,
# under /usr, with its dependencies worked out by dpkg-shlibdeps.
package: deps-package configure-program
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvane_installable
	cd $(BUILD_DIR) && cpack -G DEB

install: deps-run configure-program
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvane_installable
	cmake --install $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(SANITIZE_DIR) $(THREAD_DIR) $(QT6_DIR) $(WINDOWS_DIR)
