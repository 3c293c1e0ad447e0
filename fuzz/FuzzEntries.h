#pragma once

// The parsers of outside input, each behind one entry that takes arbitrary bytes: the libFuzzer
// programs of this folder call them with what the fuzzer makes, and the corpus replay test (an
// ordinary test) with every file of fuzz/corpus/<name>/. An entry never throws and never fails:
// a parser's Error is a correct answer to bad bytes. What an entry finds wrong with a parser's
// answer (a promise of its header broken) it reports through fuzzFault(), which aborts in a
// fuzz build, so that the fuzzer keeps the input.

#include <QByteArray>
#include <QString>
#include <vector>

namespace sv::fuzz {

struct Entry {
    const char* name; // the fuzz program fuzz_<name>, the corpus folder fuzz/corpus/<name>
    void (*run)(const QByteArray& bytes);
};

const std::vector<Entry>& entries();
const Entry* entry(const QString& name);

// Sets up what the entries share (a private settings folder, a quiet log); once per process.
void initialize();

// A parser broke a promise of its own on this input.
[[noreturn]] void fuzzFault(const char* what);

} // namespace sv::fuzz
