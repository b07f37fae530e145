#include "demo/documents.h"

namespace demo {
namespace {

int DigitAt(std::string_view digits, std::size_t index) {
  return digits[index] - '0';
}

// The modulo-11 rule shared by CPF and CNPJ: remainders 0 and 1 give 0.
char Modulo11Digit(int sum) {
  const int remainder = sum % 11;
  return static_cast<char>('0' + (remainder < 2 ? 0 : 11 - remainder));
}

char CpfDigit(std::string_view digits) {
  int sum = 0;
  const int first_weight = static_cast<int>(digits.size()) + 1;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    sum += DigitAt(digits, i) * (first_weight - static_cast<int>(i));
  }
  return Modulo11Digit(sum);
}

// CNPJ weights run 2..9 from the right, restarting after 9.
char CnpjDigit(std::string_view digits) {
  int sum = 0;
  int weight = 2;
  for (std::size_t i = digits.size(); i-- > 0;) {
    sum += DigitAt(digits, i) * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  return Modulo11Digit(sum);
}

std::string RandomDigits(Random& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += random.Digit();
  return digits;
}

}  // namespace

std::string CpfCheckDigits(std::string_view first_nine) {
  std::string digits(first_nine);
  const char first = CpfDigit(digits);
  digits += first;
  return {first, CpfDigit(digits)};
}

std::string CnpjCheckDigits(std::string_view first_twelve) {
  std::string digits(first_twelve);
  const char first = CnpjDigit(digits);
  digits += first;
  return {first, CnpjDigit(digits)};
}

char Ean13CheckDigit(std::string_view first_twelve) {
  int sum = 0;
  for (std::size_t i = 0; i < first_twelve.size(); ++i) {
    sum += DigitAt(first_twelve, i) * (i % 2 == 0 ? 1 : 3);
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Weights 1,2,1,2,1,2; a two-digit product counts as the sum of its digits.
char IbgeCheckDigit(std::string_view first_six) {
  int sum = 0;
  for (std::size_t i = 0; i < first_six.size(); ++i) {
    const int product = DigitAt(first_six, i) * (i % 2 == 0 ? 1 : 2);
    sum += product / 10 + product % 10;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string NewCpf(Random& random) {
  std::string base;
  do {
    base = RandomDigits(random, 9);
  } while (base.find_first_not_of(base[0]) == std::string::npos);
  return base + CpfCheckDigits(base);
}

std::string NewCnpj(Random& random) {
  const std::string branch =
      random.Percent(90) ? "0001" : "000" + std::to_string(random.Between(2, 9));
  const std::string base = RandomDigits(random, 8) + branch;
  return base + CnpjCheckDigits(base);
}

std::string NewEan13(Random& random) {
  const std::string base = (random.Percent(85) ? "789" : "790") + RandomDigits(random, 9);
  return base + Ean13CheckDigit(base);
}

}  // namespace demo
