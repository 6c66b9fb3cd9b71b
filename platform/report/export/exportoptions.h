#pragma once
// Choices common to every export format; each exporter reads the ones that concern it.

namespace varnelo::report {

struct ExportOptions {
    int fromPage = 0;     // 1-based, inclusive; 0 = from the first
    int toPage = 0;       // 0 = to the last
    double dpi = 150;     // image formats
    int jpegQuality = 90; // 0..100
};

} // namespace varnelo::report
