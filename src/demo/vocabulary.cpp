/*
 * Holds the word lists that the demo data is built from and hands each out through an accessor, as
 * a span over a constant array. Nothing is copied, and the arrays and their literals live as long
 * as the program, so spans and picked views never dangle. Random::Pick draws an index from the
 * span's size, so a list passed to it must not be empty, an entry written twice is picked twice as
 * often, and adding or removing an entry can change what a given seed produces.
 */
#include "demo/vocabulary.h"

namespace demo {
namespace {

constexpr ProductKind kProductKinds[] = {
    {"Feijão Carioca Tipo 1", "0713.33.19", "1kg 2kg", "Camil|Kicaldo|Tio João"},
    {"Feijão Preto", "07133319", "1kg", "Camil|Kicaldo|Broto Legal"},
    {"Arroz Branco Tipo 1", "1006.30.21", "1kg 2kg 5kg", "Tio João|Camil|Prato Fino"},
    {"Arroz Parboilizado", "10063011", "1kg 5kg", "Tio João|Camil|Namorado"},
    {"Açúcar Cristal", "1701.99.00", "1kg 2kg 5kg", "União|Guarani|Caravelas"},
    {"Açúcar Refinado", "17019900", "1kg", "União|Da Barra"},
    {"Café Torrado e Moído", "0901.21.00", "250g 500g",
     "Pilão|Melitta|Três Corações|Café do Ponto"},
    {"Café Solúvel", "2101.11.10", "50g 100g 200g", "Nescafé|Três Corações"},
    {"Pão de Forma Integral", "1905.90.10", "400g 500g", "Pullman|Wickbold|Seven Boys"},
    {"Pão de Forma Tradicional", "19059010", "500g", "Pullman|Wickbold|Plus Vita"},
    {"Pão Francês", "1905.90.90", "kg", "Padaria Própria"},
    {"Maçã Gala", "0808.10.00", "kg", "Frutas do Vale|Hortifrúti Seleção"},
    {"Maçã Fuji", "08081000", "kg", "Frutas do Vale|Hortifrúti Seleção"},
    {"Banana Prata", "0803.90.00", "kg", "Frutas do Vale|Hortifrúti Seleção"},
    {"Leite Longa Vida Integral", "0401.20.10", "1L", "Piracanjuba|Italac|Itambé|Parmalat"},
    {"Leite em Pó Integral", "0402.21.10", "400g 800g", "Ninho|Itambé|Piracanjuba"},
    {"Óleo de Soja", "1507.90.11", "900ml", "Soya|Liza|Cocamar"},
    {"Azeite de Oliva Extra Virgem", "1509.20.00", "250ml 500ml", "Gallo|Andorinha|Borges"},
    {"Farinha de Mandioca", "1106.20.00", "500g 1kg", "Yoki|Da Terrinha|Amafil"},
    {"Farinha de Trigo Especial", "1101.00.10", "1kg 5kg", "Dona Benta|Renata|Sol"},
    {"Macarrão Espaguete", "1902.19.00", "500g", "Renata|Adria|Santa Amália|Barilla"},
    {"Molho de Tomate Tradicional", "2103.20.10", "340g", "Quero|Pomarola|Fugini"},
    {"Sabão em Pó", "3402.20.00", "1kg 2kg", "Omo|Brilhante|Tixan Ypê"},
    {"Detergente Líquido Neutro", "34022000", "500ml", "Ypê|Limpol|Minuano"},
    {"Água Mineral sem Gás", "2201.10.00", "500ml 1,5L", "Crystal|Minalba|Bonafont|São Lourenço"},
    {"Refrigerante de Guaraná", "2202.10.00", "350ml 2L", "Antarctica|Kuat|Dolly"},
    {"Biscoito Cream Cracker", "1905.31.00", "200g 400g", "Vitarella|Marilan|Piraquê"},
    {"Chocolate ao Leite", "1806.32.10", "90g 170g", "Garoto|Nestlé|Lacta"},
    {"Queijo Muçarela Fatiado", "0406.10.10", "150g kg", "Tirolez|Président|Polenghi"},
    {"Presunto Cozido Fatiado", "1602.41.00", "200g kg", "Sadia|Perdigão|Seara"},
    {"Linguiça Calabresa Defumada", "1601.00.00", "kg", "Sadia|Perdigão|Aurora|Seara"},
    {"Frango Congelado Inteiro", "0207.12.00", "kg", "Sadia|Seara|Aurora|Copacol"},
    {"Carne Moída de Patinho", "0201.30.00", "500g kg", "Friboi|Swift|Açougue Próprio"},
    {"Manteiga com Sal", "0405.10.00", "200g", "Aviação|Itambé|Président"},
    {"Requeijão Cremoso", "0406.10.90", "200g", "Catupiry|Vigor|Danone"},
    {"Iogurte Natural Integral", "0403.20.00", "170g", "Nestlé|Danone|Vigor"},
    {"Ovos Brancos Grandes", "0407.21.00", "12un 30un", "Mantiqueira|Granja Yabuta"},
    {"Tomate Italiano", "0702.00.00", "kg", "Hortifrúti Seleção|Ceasa"},
    {"Cebola Nacional", "0703.10.19", "kg", "Hortifrúti Seleção|Ceasa"},
    {"Batata Inglesa", "0701.90.00", "kg", "Hortifrúti Seleção|Ceasa"},
    {"Papel Higiênico Folha Dupla", "4818.10.00", "4un 12un", "Neve|Personal|Mili"},
    {"Creme Dental com Flúor", "3306.10.00", "90g", "Colgate|Sorriso|Close Up"},
    {"Sabonete Glicerinado", "3401.11.90", "90g", "Granado|Phebo|Palmolive"},
    {"Amaciante de Roupas Concentrado", "3809.91.90", "500ml 2L", "Comfort|Downy|Ypê"},
    {"Palha de Aço", "7323.10.00", "8un", "Bombril|Assolan"},
    {"Fósforo Longo", "3605.00.00", "10cx", "Fiat Lux|Paraná"},
    {"Pilha Alcalina AA", "8506.10.19", "2un 4un", "Duracell|Rayovac|Elgin"},
    {"Lâmpada LED Bulbo 9W", "8539.50.00", "1un", "Philips|Osram|Elgin"},
    {"Vinagre de Álcool", "2209.00.00", "750ml", "Castelo|Minhoto|Toscano"},
    {"Sal Refinado Iodado", "2501.00.20", "1kg", "Cisne|Lebre|Norsal"},
    {"Milho Verde em Conserva", "2005.80.00", "200g", "Quero|Predilecta|Fugini"},
    {"Ervilha em Conserva", "2005.40.00", "200g", "Quero|Predilecta|Fugini"},
    {"Sardinha em Óleo Comestível", "1604.13.10", "125g", "Coqueiro|Gomes da Costa|Pescador"},
    {"Achocolatado em Pó", "1806.90.00", "400g 800g", "Toddy|Nescau|Itambé"},
    {"Pé de Moleque", "1704.90.90", "50g", "Santa Helena|Doces São Braz"},
    {"Paçoca de Amendoim", "1704.90.90", "20g", "Paçoquita|Santa Helena"},
    {"Goiabada Cascão", "2007.99.90", "300g", "Predilecta|Cascão Minas|Zélia"},
    {"Doce de Leite Pastoso", "1901.90.20", "400g", "Itambé|Viçosa|Aviação"},
};

// The entries are tied to no particular product: nothing links this list to kProductKinds, so its
// order and length are independent of that table.
constexpr std::string_view kVariants[] = {
    "Tradicional",        "Premium",  "Econômico",       "Seleção Especial",
    "Qualidade Superior", "Nacional", "Tipo Exportação", "Linha Clássica",
};

// Lengths run from 5 characters (Caixa, Refil) to 36 for the promotional text, which matters when
// the target column is narrow.
constexpr std::string_view kComplements[] = {
    "Pacote",
    "Caixa",
    "Embalagem econômica",
    "Caixa com 12 unidades",
    "Fardo c/ 6",
    "Validade 12 meses",
    "Refil",
    "Embalagem promocional leve 3 pague 2",
    "Produto de origem nacional",
    "Unidade",
};

// The remarks are not matched to products either, so a free pick could put the lactose note on a
// soap.
constexpr std::string_view kNotes[] = {
    "Sem glúten",           "Contém lactose",
    "Origem: Minas Gerais", "Importado",
    "Manter refrigerado",   "Proteger do calor",
    "Produto nacional",     "Pode conter traços de amendoim",
};

// Each entry is a single word. Email stops at the first space, so from a PersonName it uses just
// the first of these; Ângela gives ngela, as the accented letter is dropped.
constexpr std::string_view kFirstNames[] = {
    "Maria",     "José",      "Ana",      "João",    "Antônio",  "Francisco", "Luíza", "Márcia",
    "Conceição", "Sebastião", "Gonçalo",  "Inês",    "Vitória",  "Cecília",   "Lúcia", "Luís",
    "André",     "Fábio",     "Mônica",   "Simão",   "Raimundo", "Benedita",  "Thaís", "Júlia",
    "Otávio",    "Flávio",    "Régis",    "Cláudio", "Zélia",    "Irene",     "Paulo", "Fernanda",
    "Rafael",    "Letícia",   "Vinícius", "Débora",  "Caio",     "Patrícia",  "Érico", "Ângela",
};

// Particles belong to the entry, as in da Silva, so PersonName only has to put one space between
// parts. The longest person name is 9 + 1 + 9 + 1 + 11 + 1 + 11 = 43 characters, so the default
// limit of 60 does not cut it, while a smaller limit can.
constexpr std::string_view kSurnames[] = {
    "da Silva",  "dos Santos", "Oliveira",    "Souza",     "Rodrigues", "Ferreira",   "Alves",
    "Pereira",   "Lima",       "Gomes",       "Ribeiro",   "Carvalho",  "Araújo",     "Conceição",
    "Magalhães", "Brandão",    "Simões",      "Guimarães", "Assunção",  "Falcão",     "Gonçalves",
    "Nóbrega",   "Leão",       "Damião",      "Patrício",  "Antunes",   "Fonseca",    "Mendonça",
    "Barbosa",   "Cavalcante", "Albuquerque", "Queiroz",   "Sampaio",   "Figueiredo", "Bragança",
};

// A kind goes before a business name. The 20 kinds and 25 names give 500 pairs, so a large table
// will repeat some of them.
constexpr std::string_view kBusinessKinds[] = {
    "Padaria",
    "Mercearia",
    "Supermercado",
    "Comércio de Alimentos",
    "Distribuidora",
    "Açougue",
    "Farmácia",
    "Restaurante",
    "Lanchonete",
    "Drogaria",
    "Armazém",
    "Empório",
    "Hortifrúti",
    "Auto Peças",
    "Papelaria",
    "Sorveteria",
    "Pastelaria",
    "Confeitaria",
    "Loja de Conveniência",
    "Atacadão",
};

// The longest entry has 23 characters. With the longest kind (21), the longest suffix (10) and two
// spaces, a company name reaches 56, inside the limit of 60.
constexpr std::string_view kBusinessNames[] = {
    "São Jorge",
    "Bom Preço",
    "Pão Quente",
    "Nossa Senhora Aparecida",
    "Irmãos Gonçalves",
    "Boa Esperança",
    "Estrela do Norte",
    "Três Corações",
    "Santa Luzia",
    "Alvorada",
    "Primavera",
    "Ipê Amarelo",
    "Serra Azul",
    "Família Araújo",
    "Dois Irmãos",
    "Canaã",
    "Bem-Te-Vi",
    "Sabiá",
    "Real",
    "Central",
    "Progresso",
    "União",
    "Vitória Régia",
    "Sol Nascente",
    "Pôr do Sol",
};

// The seven entries are equally likely. Combined forms such as Ltda - ME are entries of their own,
// so CompanyName adds just one suffix.
constexpr std::string_view kCompanySuffixes[] = {
    "Ltda", "ME", "EIRELI", "S/A", "Ltda - ME", "EPP", "Ltda - EPP",
};

// Complete names, used without a business kind. Only the first, at 56 characters, can pass 60 with
// a suffix: EIRELI makes 63, so that name ends in EIR. The next longest has 48, and even Ltda -
// EPP brings it only to 59.
constexpr std::string_view kIndustryNames[] = {
    "Cooperativa Agroindustrial dos Produtores Rurais do Vale",
    "Indústria e Comércio de Alimentos Bom Sabor",
    "Companhia Brasileira de Distribuição de Bebidas",
    "Frigorífico Boi Gordo",
    "Laticínios Serra da Canastra",
    "Moinho de Trigo São Paulo",
    "Torrefação e Moagem de Café Cerrado Mineiro",
    "Usina de Açúcar e Álcool Santa Cruz",
    "Química Industrial de Produtos de Limpeza Brilho",
    "Granja Ovos da Serra",
    "Distribuidora de Hortifrutigranjeiros Ceasa Sul",
    "Atacado Nordeste",
};

// The repeats are weights: Rua is drawn in 3 of 9 cases, Avenida in 2 of 9 and the others in 1 of
// 9 each. Removing the duplicates would make Rodovia as common as Rua.
constexpr std::string_view kStreetKinds[] = {
    "Rua", "Rua", "Rua", "Avenida", "Avenida", "Travessa", "Alameda", "Praça", "Rodovia",
};

// The longest entry has 43 characters. A longer one could push Travessa plus a number such as
// 4999-A past the 60 that Street allows, and the cut would then fall on the house number.
constexpr std::string_view kStreetNames[] = {
    "das Flores",
    "São João",
    "Sete de Setembro",
    "Tiradentes",
    "XV de Novembro",
    "Dom Pedro II",
    "Getúlio Vargas",
    "Marechal Deodoro da Fonseca",
    "Presidente Juscelino Kubitschek de Oliveira",
    "Coronel Antônio Conceição",
    "Barão do Rio Branco",
    "Padre Anchieta",
    "Conselheiro Furtado",
    "Visconde de Mauá",
    "Senador Pompeu",
    "Governador Valadares",
    "Doutor Ulysses Guimarães",
    "Frei Caneca",
    "Dona Maria Antônia",
    "Ipiranga",
    "Duque de Caxias",
    "Princesa Isabel",
};

// The last entry has 56 characters and the others at most 17, so a uniform pick is much longer
// than usual one time in nine.
constexpr std::string_view kAddressComplements[] = {
    "Apto 101",
    "Casa 2",
    "Fundos",
    "Próximo à padaria",
    "Sala 305",
    "Bloco B",
    "Loja 4",
    "Galpão 3",
    "Esquina com a Rua São Bento, em frente à praça da matriz",
};

// Thirty different names of 5 to 35 characters; more than 30 districts in one town cannot all have
// different names from this list alone.
constexpr std::string_view kDistrictNames[] = {
    "Centro",          "Jardim América",   "Vila Nova",
    "Boa Vista",       "São Cristóvão",    "Santa Mônica",
    "Jardim Paulista", "Vila Mariana",     "Alto da Boa Vista",
    "Cidade Nova",     "Parque São Jorge", "Bela Vista",
    "Consolação",      "Liberdade",        "Ipanema",
    "Copacabana",      "Savassi",          "Pituba",
    "Batel",           "Moinhos de Vento", "Boa Viagem",
    "Aldeota",         "Adrianópolis",     "Setor Bueno",
    "Jardim Botânico", "Vila Operária",    "Jardim Esperança",
    "Morada do Sol",   "Vila São José",    "Conjunto Habitacional Nossa Senhora",
};

// With 18 entries here, 10 bases and 16 suffixes, one of each gives 18 * 10 * 16 = 2880 triples.
constexpr std::string_view kTownPrefixes[] = {
    "São João",    "Santo Antônio", "Nova",  "Santa Rita", "Bom Jesus", "São José",
    "Santa Luzia", "Campos",        "Porto", "Alto",       "Vila",      "Conceição",
    "Ribeirão",    "Lagoa",         "Serra", "Barra",      "Pedra",     "Água",
};

// The adjectives do not agree with masculine prefixes, so combining the lists freely can give
// Porto Branca.
constexpr std::string_view kTownBases[] = {
    "", "Branca", "Verde", "Grande", "Bonita", "Alegre", "Preta", "Azul", "Fria", "Limpa",
};

// No entry starts or ends with a space, so the code that joins the parts has to supply the
// separators.
constexpr std::string_view kTownSuffixes[] = {
    "",
    "do Sul",
    "da Serra",
    "das Flores",
    "do Norte",
    "de Minas",
    "dos Campos",
    "Paulista",
    "do Oeste",
    "Velho",
    "do Piauí",
    "das Missões",
    "da Boa Vista",
    "do Araguaia",
    "de Goiás",
    "do Itapecuru",
};

}  // namespace

// The span takes its length from the array's type, so a new row in the table needs no change here.
std::span<const ProductKind> ProductKinds() {
  return kProductKinds;
}

std::span<const std::string_view> ProductVariants() {
  return kVariants;
}

std::span<const std::string_view> ProductComplements() {
  return kComplements;
}

std::span<const std::string_view> ProductNotes() {
  return kNotes;
}

// PersonName draws here once and, in 40 percent of its calls, a second time.
std::span<const std::string_view> FirstNames() {
  return kFirstNames;
}

// PersonName draws a second surname in 60 percent of its calls.
std::span<const std::string_view> Surnames() {
  return kSurnames;
}

// CompanyName draws here in 85 percent of its calls and FantasyName in 80, each on its own, so the
// two names of one company need not match.
std::span<const std::string_view> BusinessKinds() {
  return kBusinessKinds;
}

std::span<const std::string_view> BusinessNames() {
  return kBusinessNames;
}

std::span<const std::string_view> CompanySuffixes() {
  return kCompanySuffixes;
}

// CompanyName draws here in 15 percent of its calls and adds a suffix; FantasyName does so in 20
// percent and adds none.
std::span<const std::string_view> IndustryNames() {
  return kIndustryNames;
}

// The span keeps the repeated entries, on which the weights rest.
std::span<const std::string_view> StreetKinds() {
  return kStreetKinds;
}

std::span<const std::string_view> StreetNames() {
  return kStreetNames;
}

std::span<const std::string_view> AddressComplements() {
  return kAddressComplements;
}

std::span<const std::string_view> DistrictNames() {
  return kDistrictNames;
}

std::span<const std::string_view> TownPrefixes() {
  return kTownPrefixes;
}

std::span<const std::string_view> TownBases() {
  return kTownBases;
}

std::span<const std::string_view> TownSuffixes() {
  return kTownSuffixes;
}

}  // namespace demo
