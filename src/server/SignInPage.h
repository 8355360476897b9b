#pragma once
// The server's sign-in page: a plain HTML form (no script) for signing in or creating an account,
// carrying the authorization request's values in hidden fields. Every value is escaped.

#include <string>
#include <string_view>

namespace Kestrov::Server {

class SignInPage {
public:
    struct Request {
        std::string clientId;
        std::string redirectUri;
        std::string state;
        std::string codeChallenge;
        std::string scope;
    };

    // The form, with `problem` shown above it when not empty, and the login filled in again.
    static std::string Form(const Request& request, std::string_view problem, std::string_view login);
    // A page that only says what was wrong with the request (no form: the request cannot be trusted).
    static std::string Refusal(std::string_view problem);
    static std::string Escape(std::string_view text);
};

}  // namespace Kestrov::Server
