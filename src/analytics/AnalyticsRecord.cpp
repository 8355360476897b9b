/*
 * Turns an event record into a JSON object and reads it back, checking each field on the way in.
 * Both directions rely on the same five keys, so a change to one method needs the same change in
 * the other. The integrations that store events as text serialize them through ToJSON.
 */
#include "analytics/AnalyticsRecord.h"

namespace Kestrov::Analytics {

using Kit::JSONValue;

JSONValue AnalyticsRecord::ToJSON() const {
    JSONValue::Map parameters;
    for (const auto& [key, value] : segmentation) parameters.Set(key, value);
    JSONValue::Map map{{"id", id}, {"time", time}, {"name", name}};
    // Tests whether a sum is present, not its value: a sum of 0 is written, while a record without
    // one gets no "sum" key.
    if (sum) map.Set("sum", static_cast<double>(*sum));
    map.Set("segmentation", std::move(parameters));
    return map;
}

// Checks the id first because the later messages name the event by it; the first wrong field ends
// the reading.
Engine::Result<AnalyticsRecord> AnalyticsRecord::FromJSON(const JSONValue& json) {
    if (!json.IsMap()) return Engine::Error{"an event is no JSON object"};
    AnalyticsRecord record;
    const JSONValue& id = json.Get("id");
    if (!id.IsString() || id.AsString().empty() || id.AsString().size() > 64)
        return Engine::Error{"an event's \"id\" must be a text of 1 to 64 bytes"};
    record.id = id.AsString();
    if (!json.Get("time").IsInt()) return Engine::Error{"event " + record.id + ": \"time\" must be a whole number"};
    record.time = json.Get("time").AsInt();
    const JSONValue& name = json.Get("name");
    if (!name.IsString() || name.AsString().empty() || name.AsString().size() > 128)
        return Engine::Error{"event " + record.id + ": \"name\" must be a text of 1 to 128 bytes"};
    record.name = name.AsString();
    if (const JSONValue& sum = json.Get("sum"); !sum.IsNull()) {
        if (!sum.IsNumber()) return Engine::Error{"event " + record.id + ": \"sum\" must be a number"};
        record.sum = static_cast<float>(sum.AsDouble());
    }
    const JSONValue& parameters = json.Get("segmentation");
    // Null parameters leave the map empty, but a single value that is no text fails the whole
    // record instead of being converted.
    if (!parameters.IsNull()) {
        if (!parameters.IsMap()) return Engine::Error{"event " + record.id + ": \"segmentation\" must be an object"};
        for (const auto& [key, value] : parameters.AsMap()) {
            if (!value.IsString())
                return Engine::Error{"event " + record.id + ": segmentation \"" + key + "\" must be a text"};
            record.segmentation[key] = value.AsString();
        }
    }
    return record;
}

}  // namespace Kestrov::Analytics
