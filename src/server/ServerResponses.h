#pragma once
// The answers of the server's routes: a JSON body with its status, and the error form
// {"error": {"code": STATUS, "message": TEXT}}.

#include <httplib.h>

#include <string>

#include "kit/JSONUtility.h"

namespace Kestrov::Server {

inline void SendRouteJson(httplib::Response& response, int status, const Kit::JSONValue& value) {
    response.status = status;
    response.set_content(Kit::JSONUtility::Serialize(value), "application/json");
}

inline void SendRouteError(httplib::Response& response, int status, const std::string& message) {
    SendRouteJson(response, status,
                  Kit::JSONValue::Map{{"error", Kit::JSONValue::Map{{"code", status}, {"message", message}}}});
}

}  // namespace Kestrov::Server
