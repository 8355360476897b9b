/*
 * Builds two complete HTML pages as strings: the sign-in form and a plain refusal. Both start with
 * Head, add their own content and close with Tail. The form posts to /signin and sends the
 * request's values back with what the user typed, so nothing is kept here between showing the page
 * and receiving the answer. Text passed in from outside goes through Escape on its way into the
 * markup, directly or by way of Hidden.
 */
#include "server/SignInPage.h"

namespace Kestrov::Server {

namespace {

// Head leaves body and main open and Tail closes them, so a page needs both, in this order.
constexpr std::string_view Head =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kestrov sign-in</title>"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<style>body{font-family:sans-serif;background:#2a1f4a;color:#fff;display:flex;justify-content:center}"
    "main{background:#3d2f6b;padding:24px 32px;margin-top:48px;border-radius:12px;width:320px}"
    "label{display:block;margin-top:12px}input{width:100%;padding:6px;box-sizing:border-box}"
    "button{margin-top:16px;padding:8px 16px}.problem{background:#a33;padding:8px;border-radius:6px}"
    "</style></head><body><main><h1>Kestrov</h1>";
constexpr std::string_view Tail = "</main></body></html>\n";

// Only the value is escaped. The name goes in as it is, so pass a literal, as Form does.
std::string Hidden(std::string_view name, std::string_view value) {
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + SignInPage::Escape(value) +
           "\">";
}

}  // namespace

// Replaces each character in a single pass, so an ampersand that comes from a replacement is not
// escaped again: a<b&c becomes a&lt;b&amp;c. Both kinds of quote are covered because values also
// land inside quoted attributes.
std::string SignInPage::Escape(std::string_view text) {
    std::string out;
    for (char character : text) {
        switch (character) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += character;
        }
    }
    return out;
}

std::string SignInPage::Form(const Request& request, std::string_view problem, std::string_view login) {
    std::string page(Head);
    page += "<p>Sign in to play with your friends.</p>";
    if (!problem.empty()) page += "<p class=\"problem\" id=\"problem\">" + Escape(problem) + "</p>";
    page += "<form method=\"post\" action=\"/signin\">";
    // The response type and challenge method are fixed here, as Request has no fields for them.
    page += Hidden("response_type", "code") + Hidden("client_id", request.clientId) +
            Hidden("redirect_uri", request.redirectUri) + Hidden("state", request.state) +
            Hidden("code_challenge", request.codeChallenge) + Hidden("code_challenge_method", "S256") +
            Hidden("scope", request.scope);
    page += "<label>Login <input id=\"login\" name=\"login\" autocomplete=\"username\" value=\"" +
            Escape(login) + "\"></label>";
    // Unlike the login, the password is not filled in again after a problem.
    page +=
        "<label>Password <input id=\"password\" name=\"password\" type=\"password\" "
        "autocomplete=\"current-password\"></label>";
    page += "<label>Name shown to friends (new accounts) <input id=\"name\" name=\"name\"></label>";
    // Both buttons are named action, so the posted value tells which one was pressed.
    page += "<button id=\"signin\" name=\"action\" value=\"signin\" type=\"submit\">Sign in</button> ";
    page +=
        "<button id=\"register\" name=\"action\" value=\"register\" type=\"submit\">Create account</button>";
    page += "</form>";
    page += Tail;
    return page;
}

std::string SignInPage::Refusal(std::string_view problem) {
    std::string page(Head);
    page += "<p class=\"problem\" id=\"problem\">" + Escape(problem) + "</p>";
    page += Tail;
    return page;
}

}  // namespace Kestrov::Server
