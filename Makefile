# Two entry points: `make demo` and `make test`. Both install what is missing, then build.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
CORPUS := $(abspath ../shared/replays)
CORPUS_FLAG := $(if $(wildcard $(CORPUS)/expected.tsv),-DKORVEL_REPLAY_CORPUS=$(CORPUS),)

.PHONY: all deps configure build test demo asan clean

all: build

deps:
	@scripts/bootstrap-deps

configure: deps
	@cmake --preset $(PRESET) $(CORPUS_FLAG) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

demo: build
	@$(BUILD)/bin/korvel-host play --out out

asan:
	@$(MAKE) test PRESET=asan

clean:
	rm -rf build out
