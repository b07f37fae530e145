/*
 * Composes names, documents and addresses from vocabulary picks and random digits. The functions
 * keep no state of their own; all but Email draw from the caller's Random, so one draw more or
 * fewer shifts the values that follow from it. Texts are UTF-8, and Limit goes through TStr so
 * that its cut counts characters.
 */
#include "demo/people.h"

#include <cctype>

#include "demo/vocabulary.h"
#include "funcoes/funcoes.h"

namespace demo {
namespace {

constexpr std::size_t kNameLimit = 60;

// The result is text, so leading zeros stay: 8 digits may give 00012345.
std::string Digits(Random& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += random.Digit();
  return digits;
}

// Cuts to `limit` characters (not bytes) and trims what the cut left at the end.
std::string Limit(const std::string& utf8, std::size_t limit) {
  return TStr::ToUtf8(TStr::Trim(TStr::Cut(TStr::FromUtf8(utf8), static_cast<int>(limit))));
}

}  // namespace

std::string PersonName(Random& random, std::size_t limit) {
  std::string name(random.Pick(FirstNames()));
  // The picks are independent, so a first name can repeat, as in Maria Maria.
  if (random.Percent(40)) name += " " + std::string(random.Pick(FirstNames()));
  name += " " + std::string(random.Pick(Surnames()));
  if (random.Percent(60)) name += " " + std::string(random.Pick(Surnames()));
  return Limit(name, limit);
}

std::string CompanyName(Random& random) {
  std::string name;
  if (random.Percent(15)) {
    name = random.Pick(IndustryNames());
  } else {
    name =
        std::string(random.Pick(BusinessKinds())) + " " + std::string(random.Pick(BusinessNames()));
  }
  // A cut shortens the suffix: the 56-character cooperative name with Ltda makes 61, so it ends in
  // Ltd.
  return Limit(name + " " + std::string(random.Pick(CompanySuffixes())), kNameLimit);
}

std::string FantasyName(Random& random) {
  if (random.Percent(20)) return Limit(std::string(random.Pick(IndustryNames())), kNameLimit);
  // No cut here: the longest pair has 21 + 1 + 23 = 45 characters, but longer vocabulary entries
  // could pass 60.
  return std::string(random.Pick(BusinessKinds())) + " " +
         std::string(random.Pick(BusinessNames()));
}

std::string DocumentText(Random& random, std::string_view digits) {
  // 1 to 5 give the masked form, 6 to 9 the plain one and 10 the half masked one: 50, 40 and 10
  // percent.
  const int form = random.Between(1, 10);
  if (form <= 5) return TStr::ToUtf8(TStr::FormatCPFCNPJ(TStr::FromUtf8(digits)));
  if (form <= 9) return std::string(digits);
  // Needs at least two digits, because size() is unsigned and a shorter text would wrap round.
  const std::size_t split = digits.size() - 2;
  return std::string(digits.substr(0, split)) + "-" + std::string(digits.substr(split));
}

std::string IdentityDocument(Random& random) {
  if (random.Percent(70)) {
    std::string rg = Digits(random, 8);
    return rg.substr(0, 2) + "." + rg.substr(2, 3) + "." + rg.substr(5, 3) + "-" + random.Digit();
  }
  static constexpr std::string_view kIssuers[] = {"MG", "SP", "RJ", "BA", "PR"};
  // Pick deduces T from a span, which a plain array does not match, hence the explicit conversion.
  return std::string(random.Pick(std::span<const std::string_view>(kIssuers))) + "-" +
         Digits(random, 8);
}

std::string StateRegistration(Random& random) {
  if (random.Percent(10)) return "ISENTO";
  std::string digits = Digits(random, 12);
  if (random.Percent(50)) return digits;
  return digits.substr(0, 3) + "." + digits.substr(3, 3) + "." + digits.substr(6, 3) + "." +
         digits.substr(9, 3);
}

std::string StreetName(Random& random) {
  return Limit(
      std::string(random.Pick(StreetKinds())) + " " + std::string(random.Pick(StreetNames())),
      kNameLimit);
}

std::string HouseNumber(Random& random) {
  const int form = random.Between(1, 20);
  if (form == 1) return "s/n";
  std::string number = std::to_string(random.Between(1, 4999));
  if (form == 2) number += "-A";
  return number;
}

std::string Street(Random& random) {
  // The longest street has 52 characters, and ", 4999-A" brings it to exactly 60, so the number
  // stays whole.
  return Limit(StreetName(random) + ", " + HouseNumber(random), kNameLimit);
}

std::string Cep(Random& random) {
  const std::string digits = Digits(random, 8);
  return random.Percent(80) ? digits.substr(0, 5) + "-" + digits.substr(5) : digits;
}

std::string Phone(Random& random) {
  const std::string area = std::to_string(random.Between(11, 99));
  if (random.Percent(50)) {
    const std::string number = "9" + Digits(random, 8);
    return "(" + area + ") " + number.substr(0, 5) + "-" + number.substr(5);
  }
  const std::string number = std::to_string(random.Between(2, 5)) + Digits(random, 7);
  return "(" + area + ") " + number.substr(0, 4) + "-" + number.substr(4);
}

// Only the unaccented letters of the first word make the mailbox name.
std::string Email(std::string_view name, int number) {
  std::string box;
  for (const char c : name) {
    if (c == ' ') break;
    // In the default C locale the bytes of an accented letter fail this test, so Érico gives rico.
    // The cast is needed because isalpha is undefined for negative char values.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      box += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return (box.empty() ? "contato" : box) + std::to_string(number) + "@exemplo.com.br";
}

}  // namespace demo
