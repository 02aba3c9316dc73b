# Thin wrappers over CMake. `make run` plays the game, `make test` runs every test, `make deb`
# builds the Debian package. Each asks scripts/bootstrap only for the packages it needs.
# `make format` lays out the C++ sources as .clang-format says; `make format-check` fails on any
# line laid out otherwise, and `make test` runs it first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
VERSION = $(shell awk -F'[()]' 'NR == 1 { print $$2 }' debian/changelog)

.PHONY: run test soak fuzz bench build deb screenshots format format-check pot clean

build:
	./scripts/bootstrap build
	cmake -S . -B build -DVERDALO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target verdalo

run: build
	./build/verdalo

test:
	./scripts/bootstrap test
	$(MAKE) --no-print-directory format-check
	cmake -S . -B build/asan -DVERDALO_SANITIZE=ON -DVERDALO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS)
	cd build/asan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk_none_available \
	  ctest --output-on-failure -j $(JOBS) --timeout 600
# ThreadSanitizer, in a tree of its own that builds only the suites labelled `threads`: those that
# start threads (a suite that starts one without the label fails above).
	cmake -S . -B build/tsan -DVERDALO_SANITIZE_THREAD=ON -DVERDALO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build build/tsan -j $(JOBS)
	cd build/tsan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk_none_available \
	  ctest -L threads --output-on-failure -j $(JOBS) --timeout 600

# The monkey for twenty simulated minutes (72,000 frames); VERDALO_SOAK_SEED replays a run.
soak:
	./scripts/bootstrap test
	cmake -S . -B build/asan -DVERDALO_SANITIZE=ON -DVERDALO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS) --target soak_monkey_test
	cd build/asan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=none LP_NUM_THREADS=0 VERDALO_SOAK_FRAMES=72000 ASAN_OPTIONS=intercept_tls_get_addr=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ./tests/soak_monkey_test

# Every fuzz target for FUZZ_SECONDS each from a random seed (FUZZ_SEED=N replays one); what it
# finds stays in build/asan/fuzz-corpus/, an input that fails in build/asan/fuzz-artifacts/.
FUZZ_SECONDS ?= 60
fuzz:
	./scripts/bootstrap test
	cmake -S . -B build/asan -DVERDALO_SANITIZE=ON -DVERDALO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS) --target fuzzers
	@seed=$${FUZZ_SEED:-$$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}; \
	  echo "make fuzz: $(FUZZ_SECONDS) s a target from seed $$seed (FUZZ_SEED=$$seed replays it)"; \
	  cd build/asan && VERDALO_FUZZ_SECONDS=$(FUZZ_SECONDS) VERDALO_FUZZ_SEED=$$seed \
	  ctest -L fuzz --output-on-failure -j $(JOBS) --timeout $$(($(FUZZ_SECONDS) + 300))

bench:
	./scripts/bootstrap bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVERDALO_TESTS=OFF -DVERDALO_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build/bench -j $(JOBS)
	cd build/bench && for b in bench/*_bench; do echo "== $$b"; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=none ./$$b || exit 1; done

# The package is built from a copy of the source in build/deb/, so that dpkg-buildpackage leaves
# the .deb and its .changes in build/deb/ and nothing beside the source tree; without the tests,
# which are `make test`'s job. lintian fails it on any error or warning; scripts/check-package
# starts the unpacked copy.
deb:
	./scripts/bootstrap deb
	rm -rf build/deb
	mkdir -p build/deb/verdalo-$(VERSION)
	tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C build/deb/verdalo-$(VERSION)
	cd build/deb/verdalo-$(VERSION) && DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)" dpkg-buildpackage -b -us -uc
	lintian --fail-on error,warning --info build/deb/verdalo_$(VERSION)_*.changes
	./scripts/check-package build/deb/verdalo_$(VERSION)_*.deb

# The README's pictures, docs/park.png and docs/picker.png, taken from the game itself.
screenshots: build
	./scripts/screenshots

# po/verdalo.pot again from the texts the sources mark (a test fails while it is stale); then
# `msgmerge --update po/<code>.po po/verdalo.pot` brings each translation up to date.
pot:
	cmake -DSOURCE_DIR=$(CURDIR) -DOUTPUT=po/verdalo.pot -DVERSION=$(VERSION) -P po/extract.cmake

# Debian's clang-format 14 laid the tree out; another version may place a few lines otherwise.
CLANG_FORMAT ?= clang-format
FORMAT_DIRS = engine host Classes tests bench tools
FORMAT_FILES = find $(FORMAT_DIRS) \( -name '*.h' -o -name '*.cpp' \) -print0
format:
	$(FORMAT_FILES) | xargs -0 -n 16 -P $(JOBS) $(CLANG_FORMAT) -i

# Names every line that `make format` would move, and fails if there is one.
format-check:
	@$(CLANG_FORMAT) --version | grep -q ' version 14\.' \
	  || { echo "make format-check: $(CLANG_FORMAT) is not clang-format 14 (scripts/bootstrap test installs it)"; exit 1; }
	@$(FORMAT_FILES) | xargs -0 -n 16 -P $(JOBS) $(CLANG_FORMAT) --dry-run -Werror \
	  || { echo "make format-check: the lines above stray from .clang-format; make format lays them out"; exit 1; }
	@echo "make format-check: every file of $(FORMAT_DIRS) is laid out as .clang-format says"

clean:
	rm -rf build
