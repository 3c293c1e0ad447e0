# Thin wrappers over scripts/.
.PHONY: run test build bench setup format install
run:
	scripts/run
test:
	scripts/test
build:
	scripts/build
setup:
	scripts/setup
install:
	scripts/install
bench:
	scripts/build && bench/run
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
