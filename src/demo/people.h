// Names, documents and addresses of customers and suppliers, as the source keeps them (UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "demo/random.h"

namespace demo {

// At most `limit` characters.
std::string PersonName(Random& random, std::size_t limit = 60);
std::string CompanyName(Random& random);  // up to 60 characters, with "Ltda", "ME"...
std::string FantasyName(Random& random);  // up to 60 characters
// A CPF or CNPJ as operators type it: masked, plain, or half masked ("123456789-09").
std::string DocumentText(Random& random, std::string_view digits);
std::string IdentityDocument(Random& random);   // an RG such as "12.345.678-9"
std::string StateRegistration(Random& random);  // digits, or "ISENTO"
std::string StreetName(Random& random);         // "Rua Tiradentes", up to 60 characters
std::string HouseNumber(Random& random);        // "123", "s/n", "1200-A"
std::string Street(Random& random);             // name and number, up to 60 characters
std::string Cep(Random& random);                // "01310-100" or "01310100"
std::string Phone(Random& random);              // "(11) 3456-7890"
std::string Email(std::string_view name, int number);

}  // namespace demo
