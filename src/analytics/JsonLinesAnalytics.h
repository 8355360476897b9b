#pragma once
// Analytics into a JSON Lines file: one event a line ({"id","time","name","sum","segmentation"}),
// appended and flushed as it comes. When a line would take the file past `maxBytes`, the file is
// rotated: FILE becomes FILE.1, FILE.1 becomes FILE.2 ... and the oldest beyond `keepFiles` goes.
// Without a `path` nothing is written.

#include <fstream>
#include <string>

#include "analytics/KeptAnalyticsIntegration.h"

namespace Kestrov::Analytics {

class JsonLinesAnalytics : public KeptAnalyticsIntegration {
public:
    static constexpr const char* kFullName = "Kestrov.Analytics.JsonLinesAnalytics";

    std::string path;
    int maxBytes = 1 << 20;
    int keepFiles = 3;

    std::string GetName() override { return "JSON Lines"; }
    std::string FullName() const override { return kFullName; }
    void Initialize() override;

protected:
    Settings OwnSettings() override {
        return {{{"path", &path}}, {{"maxBytes", &maxBytes}, {"keepFiles", &keepFiles}}};
    }
    void Keep(const AnalyticsRecord& record) override;

private:
    void Rotate();

    std::ofstream file_;
    std::uintmax_t size_ = 0;
    bool failed_ = false;
};

}  // namespace Kestrov::Analytics
