#pragma once

// The rows of a sign-in page that ask for the provider's application (ClientCredentialsForm),
// shown while the form is needed.

class QWidget;

namespace sv {

class ClientCredentialsForm;

QWidget* makeCredentialRows(ClientCredentialsForm* form, QWidget* parent);

} // namespace sv
