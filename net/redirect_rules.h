#pragma once

#include <optional>
#include <string>

#include "net/url.h"

namespace tavrin::net {

// What a request carries from one hop of a redirect chain to the next. Pure
// functions, kept apart from the transfer mechanics so they can be tested alone.

// Whether a response with `status` is followed when its Location is usable.
bool is_followed_redirect(long status);

// The Referer of the request that follows a redirect from `from` to `to`:
// `from` without user information and fragment; none from an https to an
// http address, which would expose a private address on a plain connection.
std::optional<std::string> redirect_referer(const Url& from, const Url& to);

// Whether an Authorization header may go on from `from` to `to`: only while
// host and port stay the same, so credentials never reach another server,
// and never from https to http, where they would cross the network readable.
bool keeps_authorization(const Url& from, const Url& to);

// The Authorization header value for the user information of `url`
// ("Basic " and base64 of "user:password"); none when it has none.
std::optional<std::string> basic_authorization(const Url& url);

}  // namespace tavrin::net
