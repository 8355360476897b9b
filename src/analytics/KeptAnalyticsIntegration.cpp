/*
 * Builds one record from the dispatcher's current stamp and the event's own data, then passes it
 * straight to Keep.
 */
#include "analytics/KeptAnalyticsIntegration.h"

#include "analytics/ZelvoAnalytics.h"

namespace Kestrov::Analytics {

void KeptAnalyticsIntegration::Make(const std::string& name, std::optional<float> sum, Segmentation segmentation) {
    const ZelvoAnalytics::Stamp& stamp = ZelvoAnalytics::stamp();
    Keep(AnalyticsRecord{stamp.id, stamp.time, name, sum, std::move(segmentation)});
}

}  // namespace Kestrov::Analytics
