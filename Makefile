# Two entry points: `make demo` and `make test`. Both install what is missing, then build.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
# The sample corpus the corpus tests and benchmarks read (a folder with expected.tsv): passed to CMake
# from here, its one default; a folder without expected.tsv configures none.
KORVEL_REPLAY_CORPUS ?= $(abspath ../shared/replays)
CORPUS_FLAG := -DKORVEL_REPLAY_CORPUS=$(if $(wildcard $(KORVEL_REPLAY_CORPUS)/expected.tsv),$(abspath $(KORVEL_REPLAY_CORPUS)),)
# Debugging information after the build type's own, e.g. DEBUG_INFO=-g1 (CI) or -g0; empty: as the type says.
DEBUG_INFO ?=
CONFIGURE_FLAGS = $(CORPUS_FLAG) -DKORVEL_DEBUG_INFO=$(DEBUG_INFO)

.PHONY: all deps configure build test test-windows demo install package package-test docs-pictures readme-pictures asan clang fuzz fuzz-long bench perf soak bench-overlay clean

all: build

deps:
	@scripts/bootstrap-deps

configure: deps
	@cmake --preset $(PRESET) $(CONFIGURE_FLAGS) >/dev/null

# TARGETS=... builds only those (and what they need).
TARGETS ?=
build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) $(if $(TARGETS),--target $(TARGETS))

# The report page's browser test needs chromium; a build without it skips that test.
test: export KORVEL_DEPS := $(KORVEL_DEPS) browser
test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# The module, SDK library, host and tests cross-built with MinGW-w64, then run under wine.
test-windows:
	@KORVEL_DEPS=windows scripts/bootstrap-deps
	@cmake --preset windows $(CONFIGURE_FLAGS) >/dev/null
	@cmake --build --preset windows -j $(JOBS)
	@scripts/run-windows-tests -j $(JOBS)

# Only what the match needs: the host and the module (the tests and benchmarks come with `make test`).
demo: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target korvel-host KorvelRatingPlugin
	@$(BUILD)/bin/korvel-host play --out out
	@echo "pictures, one per snapshot beside its draw log:"
	@for picture in out/*.png; do echo "  $(CURDIR)/$$picture"; done

# bin/korvel-host with its module and SDK library in lib/korvel-rating (cmake/KorvelInstall.cmake),
# from a plain Release build that compiles only those three, as the README's install commands do.
PREFIX ?= /usr/local
install: deps
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/release -j $(JOBS)
	@cmake --install build/release --prefix "$(PREFIX)" --strip

# dist/korvel-rating_VERSION_amd64.deb and dist/korvel-rating-VERSION-windows-x64.zip (scripts/make-package).
package: export KORVEL_DEPS := $(KORVEL_DEPS) windows package
package: deps
	@JOBS=$(JOBS) scripts/make-package

# The packages tried as a user would (scripts/test-packages): the .deb run from another folder, the
# zip's every README command under wine, watch --feed under wine with chromium on its overlay.
package-test: export KORVEL_DEPS := $(KORVEL_DEPS) browser
package-test: package
	@scripts/test-packages

# docs/commands.md's pictures, from docs/readme-pictures.json.
docs-pictures: build
	@scripts/docs-pictures $(BUILD)/bin/korvel-host

# The README's pictures in docs/pictures/, made by the host and shrunk with pngquant and optipng.
readme-pictures: export KORVEL_DEPS := $(KORVEL_DEPS) browser pictures
readme-pictures: build
	@scripts/docs-readme-pictures $(BUILD)/bin/korvel-host

asan:
	@$(MAKE) test PRESET=asan

# The normal targets once more with clang, for the warnings GCC does not give; nothing is run.
clang: export KORVEL_DEPS := $(KORVEL_DEPS) clang
clang:
	@$(MAKE) build PRESET=clang

# Each libFuzzer target for FUZZ_SECONDS (10 by default) over its seeds (clang build); a finding
# fails the run. fuzz-long: a 30-minute campaign, each target an equal share unless FUZZ_SECONDS.
FUZZ_SECONDS ?=
fuzz: export KORVEL_DEPS := $(KORVEL_DEPS) fuzz
fuzz:
	@$(MAKE) build PRESET=fuzz TARGETS=korvel_fuzzers
	@fuzz/run-fuzzers $(FUZZ_SECONDS)

fuzz-long: export KORVEL_DEPS := $(KORVEL_DEPS) fuzz
fuzz-long:
	@$(MAKE) build PRESET=fuzz TARGETS=korvel_fuzzers
	@fuzz/run-fuzzers --long $(FUZZ_SECONDS)

# Every benchmark (Google Benchmark); timings depend on the machine and its load.
bench: build
	@$(BUILD)/bin/korvel_bench

# The watch soak (a long run, about ten minutes): SOAK_FILES saved matches over SOAK_SECONDS, 50 event
# clients and steady page requests on loopback; prints the latency percentiles and the peak memory.
SOAK_FILES ?= 10000
SOAK_SECONDS ?= 600
soak: TARGETS := korvel-host KorvelRatingPlugin korvel-watch-soak-files
soak: build
	@node bench/watch_soak.mjs $(BUILD)/bin/korvel-host $(BUILD)/bin/korvel-watch-soak-files $(BUILD)/soak $(SOAK_FILES) $(SOAK_SECONDS)

# The live overlay on loopback (about a minute and a half): this script as the game's feed at OVERLAY_RATE
# states a second with 8 players, watch --feed and /overlay in headless chromium; prints the latency from a
# state's arrival to the page drawing it, the processor time of watch and of the feed client, and the memory
# over an hour of feed sent at OVERLAY_SPEED times its pace.
OVERLAY_RATE ?= 120
OVERLAY_SECONDS ?= 20
OVERLAY_SPEED ?= 100
bench-overlay: export KORVEL_DEPS := $(KORVEL_DEPS) browser
bench-overlay: TARGETS := korvel-host KorvelRatingPlugin
bench-overlay: build
	@node bench/overlay_feed_bench.mjs $(BUILD)/bin/korvel-host $(BUILD)/bench-overlay $(OVERLAY_RATE) $(OVERLAY_SECONDS) $(OVERLAY_SPEED)

# Instructions per frame under callgrind (machine-independent), then the side-by-side timings.
perf: export KORVEL_DEPS := $(KORVEL_DEPS) perf
perf: build
	@scripts/count-frame-instructions $(BUILD)/bin
	@$(BUILD)/bin/korvel_bench --benchmark_filter=SideBySide

clean:
	rm -rf build out dist

# The C++ sources rewritten to follow .clang-format; check-format only reports the files that do not.
.PHONY: format check-format
format:
	@KORVEL_DEPS=format scripts/bootstrap-deps
	@scripts/check-format --fix

check-format:
	@KORVEL_DEPS=format scripts/bootstrap-deps
	@scripts/check-format
