# Thin wrappers over scripts/.
.PHONY: run test build bench setup format
run:
	scripts/run
test:
	scripts/test
build:
	scripts/build
setup:
	scripts/setup
bench:
	scripts/build && bench/run
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
