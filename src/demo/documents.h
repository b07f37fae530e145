// Brazilian document numbers, IBGE municipality codes and EAN-13 barcodes with valid check digits.
// Digits travel as ASCII strings.
#pragma once

#include <string>
#include <string_view>

#include "demo/random.h"

namespace demo {

// The two check digits of a CPF from its first nine digits.
std::string CpfCheckDigits(std::string_view first_nine);
// The two check digits of a CNPJ from its first twelve digits.
std::string CnpjCheckDigits(std::string_view first_twelve);
// The check digit of an EAN-13 barcode from its first twelve digits.
char Ean13CheckDigit(std::string_view first_twelve);
// The seventh digit of an IBGE municipality code from its first six.
char IbgeCheckDigit(std::string_view first_six);

// 11 digits, never all equal (such numbers pass the check but are refused everywhere).
std::string NewCpf(Random& random);
// 14 digits of a head office (branch 0001) or, now and then, of a branch.
std::string NewCnpj(Random& random);
// 13 digits with a Brazilian prefix (789 or 790).
std::string NewEan13(Random& random);

}  // namespace demo
