/*
 * Keeps one process-wide reporter, silent until another is installed.
 */
#include "search/report.h"

namespace quorvane {

namespace {
SearchReporter silent;
SearchReporter* current = &silent;
}  // namespace

SearchReporter& Reporter() { return *current; }

void InstallReporter(SearchReporter* reporter) {
  // Null selects silent, so Reporter() never dereferences a null pointer.
  current = reporter != nullptr ? reporter : &silent;
}

}  // namespace quorvane
