#include "setup/StarterData.h"

namespace setup {

// The ISO 3166-1 countries and territories with their Hungarian names, as the Hungarian
// Foreign Ministry writes them in short form; the two names with a letter Windows-1250
// cannot hold (Å, ã) are written without its mark, as Hungarian texts often do.
const std::vector<Country>& countries()
{
    static const std::vector<Country> list = {
        {"AD", "Andorra"}, {"AE", "Egyesült Arab Emírségek"}, {"AF", "Afganisztán"}, {"AG", "Antigua és Barbuda"},
        {"AI", "Anguilla"}, {"AL", "Albánia"}, {"AM", "Örményország"}, {"AO", "Angola"}, {"AQ", "Antarktisz"},
        {"AR", "Argentína"}, {"AS", "Amerikai Szamoa"}, {"AT", "Ausztria"}, {"AU", "Ausztrália"}, {"AW", "Aruba"},
        {"AX", "Aland-szigetek"}, {"AZ", "Azerbajdzsán"}, {"BA", "Bosznia-Hercegovina"}, {"BB", "Barbados"},
        {"BD", "Banglades"}, {"BE", "Belgium"}, {"BF", "Burkina Faso"}, {"BG", "Bulgária"}, {"BH", "Bahrein"},
        {"BI", "Burundi"}, {"BJ", "Benin"}, {"BL", "Saint-Barthélemy"}, {"BM", "Bermuda"}, {"BN", "Brunei"},
        {"BO", "Bolívia"}, {"BQ", "Bonaire, Sint Eustatius és Saba"}, {"BR", "Brazília"}, {"BS", "Bahama-szigetek"},
        {"BT", "Bhután"}, {"BV", "Bouvet-sziget"}, {"BW", "Botswana"}, {"BY", "Fehéroroszország"}, {"BZ", "Belize"},
        {"CA", "Kanada"}, {"CC", "Kókusz (Keeling)-szigetek"}, {"CD", "Kongói Demokratikus Köztársaság"},
        {"CF", "Közép-afrikai Köztársaság"}, {"CG", "Kongói Köztársaság"}, {"CH", "Svájc"},
        {"CI", "Elefántcsontpart"}, {"CK", "Cook-szigetek"}, {"CL", "Chile"}, {"CM", "Kamerun"}, {"CN", "Kína"},
        {"CO", "Kolumbia"}, {"CR", "Costa Rica"}, {"CU", "Kuba"}, {"CV", "Zöld-foki Köztársaság"},
        {"CW", "Curaçao"}, {"CX", "Karácsony-sziget"}, {"CY", "Ciprus"}, {"CZ", "Csehország"},
        {"DE", "Németország"}, {"DJ", "Dzsibuti"}, {"DK", "Dánia"}, {"DM", "Dominikai Közösség"},
        {"DO", "Dominikai Köztársaság"}, {"DZ", "Algéria"}, {"EC", "Ecuador"}, {"EE", "Észtország"},
        {"EG", "Egyiptom"}, {"EH", "Nyugat-Szahara"}, {"ER", "Eritrea"}, {"ES", "Spanyolország"},
        {"ET", "Etiópia"}, {"FI", "Finnország"}, {"FJ", "Fidzsi-szigetek"}, {"FK", "Falkland-szigetek"},
        {"FM", "Mikronézia"}, {"FO", "Feröer"}, {"FR", "Franciaország"}, {"GA", "Gabon"},
        {"GB", "Egyesült Királyság"}, {"GD", "Grenada"}, {"GE", "Grúzia"}, {"GF", "Francia Guyana"},
        {"GG", "Guernsey"}, {"GH", "Ghána"}, {"GI", "Gibraltár"}, {"GL", "Grönland"}, {"GM", "Gambia"},
        {"GN", "Guinea"}, {"GP", "Guadeloupe"}, {"GQ", "Egyenlítői-Guinea"}, {"GR", "Görögország"},
        {"GS", "Déli-Georgia és Déli-Sandwich-szigetek"}, {"GT", "Guatemala"}, {"GU", "Guam"},
        {"GW", "Bissau-Guinea"}, {"GY", "Guyana"}, {"HK", "Hongkong"}, {"HM", "Heard-sziget és McDonald-szigetek"},
        {"HN", "Honduras"}, {"HR", "Horvátország"}, {"HT", "Haiti"}, {"HU", "Magyarország"},
        {"ID", "Indonézia"}, {"IE", "Írország"}, {"IL", "Izrael"}, {"IM", "Man"}, {"IN", "India"},
        {"IO", "Brit Indiai-óceáni Terület"}, {"IQ", "Irak"}, {"IR", "Irán"}, {"IS", "Izland"},
        {"IT", "Olaszország"}, {"JE", "Jersey"}, {"JM", "Jamaica"}, {"JO", "Jordánia"}, {"JP", "Japán"},
        {"KE", "Kenya"}, {"KG", "Kirgizisztán"}, {"KH", "Kambodzsa"}, {"KI", "Kiribati"},
        {"KM", "Comore-szigetek"}, {"KN", "Saint Kitts és Nevis"}, {"KP", "Koreai Népi Demokratikus Köztársaság"},
        {"KR", "Koreai Köztársaság"}, {"KW", "Kuvait"}, {"KY", "Kajmán-szigetek"}, {"KZ", "Kazahsztán"},
        {"LA", "Laosz"}, {"LB", "Libanon"}, {"LC", "Saint Lucia"}, {"LI", "Liechtenstein"}, {"LK", "Srí Lanka"},
        {"LR", "Libéria"}, {"LS", "Lesotho"}, {"LT", "Litvánia"}, {"LU", "Luxemburg"}, {"LV", "Lettország"},
        {"LY", "Líbia"}, {"MA", "Marokkó"}, {"MC", "Monaco"}, {"MD", "Moldova"}, {"ME", "Montenegró"},
        {"MF", "Saint-Martin"}, {"MG", "Madagaszkár"}, {"MH", "Marshall-szigetek"}, {"MK", "Észak-Macedónia"},
        {"ML", "Mali"}, {"MM", "Mianmar"}, {"MN", "Mongólia"}, {"MO", "Makaó"}, {"MP", "Északi-Mariana-szigetek"},
        {"MQ", "Martinique"}, {"MR", "Mauritánia"}, {"MS", "Montserrat"}, {"MT", "Málta"}, {"MU", "Mauritius"},
        {"MV", "Maldív-szigetek"}, {"MW", "Malawi"}, {"MX", "Mexikó"}, {"MY", "Malajzia"}, {"MZ", "Mozambik"},
        {"NA", "Namíbia"}, {"NC", "Új-Kaledónia"}, {"NE", "Niger"}, {"NF", "Norfolk-sziget"}, {"NG", "Nigéria"},
        {"NI", "Nicaragua"}, {"NL", "Hollandia"}, {"NO", "Norvégia"}, {"NP", "Nepál"}, {"NR", "Nauru"},
        {"NU", "Niue"}, {"NZ", "Új-Zéland"}, {"OM", "Omán"}, {"PA", "Panama"}, {"PE", "Peru"},
        {"PF", "Francia Polinézia"}, {"PG", "Pápua Új-Guinea"}, {"PH", "Fülöp-szigetek"}, {"PK", "Pakisztán"},
        {"PL", "Lengyelország"}, {"PM", "Saint-Pierre és Miquelon"}, {"PN", "Pitcairn-szigetek"},
        {"PR", "Puerto Rico"}, {"PS", "Palesztina"}, {"PT", "Portugália"}, {"PW", "Palau"}, {"PY", "Paraguay"},
        {"QA", "Katar"}, {"RE", "Réunion"}, {"RO", "Románia"}, {"RS", "Szerbia"}, {"RU", "Oroszország"},
        {"RW", "Ruanda"}, {"SA", "Szaúd-Arábia"}, {"SB", "Salamon-szigetek"}, {"SC", "Seychelle-szigetek"},
        {"SD", "Szudán"}, {"SE", "Svédország"}, {"SG", "Szingapúr"}, {"SH", "Szent Ilona"}, {"SI", "Szlovénia"},
        {"SJ", "Svalbard és Jan Mayen"}, {"SK", "Szlovákia"}, {"SL", "Sierra Leone"}, {"SM", "San Marino"},
        {"SN", "Szenegál"}, {"SO", "Szomália"}, {"SR", "Suriname"}, {"SS", "Dél-Szudán"},
        {"ST", "Sao Tomé és Príncipe"}, {"SV", "Salvador"}, {"SX", "Sint Maarten"}, {"SY", "Szíria"},
        {"SZ", "Eswatini"}, {"TC", "Turks- és Caicos-szigetek"}, {"TD", "Csád"}, {"TF", "Francia déli területek"},
        {"TG", "Togo"}, {"TH", "Thaiföld"}, {"TJ", "Tádzsikisztán"}, {"TK", "Tokelau"}, {"TL", "Kelet-Timor"},
        {"TM", "Türkmenisztán"}, {"TN", "Tunézia"}, {"TO", "Tonga"}, {"TR", "Törökország"},
        {"TT", "Trinidad és Tobago"}, {"TV", "Tuvalu"}, {"TW", "Tajvan"}, {"TZ", "Tanzánia"}, {"UA", "Ukrajna"},
        {"UG", "Uganda"}, {"UM", "Az Amerikai Egyesült Államok lakatlan külbirtokai"},
        {"US", "Amerikai Egyesült Államok"}, {"UY", "Uruguay"}, {"UZ", "Üzbegisztán"}, {"VA", "Vatikán"},
        {"VC", "Saint Vincent és a Grenadine-szigetek"}, {"VE", "Venezuela"}, {"VG", "Brit Virgin-szigetek"},
        {"VI", "Amerikai Virgin-szigetek"}, {"VN", "Vietnám"}, {"VU", "Vanuatu"}, {"WF", "Wallis és Futuna"},
        {"WS", "Szamoa"}, {"YE", "Jemen"}, {"YT", "Mayotte"}, {"ZA", "Dél-afrikai Köztársaság"}, {"ZM", "Zambia"},
        {"ZW", "Zimbabwe"},
    };
    return list;
}

}  // namespace setup
