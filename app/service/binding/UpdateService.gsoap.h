// The update service's wire schema and operations, in gSOAP's header language.
// soapcpp2 generates the binding (soapStub.h, soapH.h, soapC.cpp,
// soapClient.cpp) from this file at build time; nothing generated is kept in
// the source tree.
//
// Rules that the generated code depends on:
// - every class ends with "struct soap *soap;": soapcpp2 adds the back pointer
//   only when it is declared;
// - members follow the schema's child order; "0" after a member is minOccurs 0,
//   "1" minOccurs 1; optional simple values are pointers (null = not written);
// - the namespace table is not the generated .nsmap (which leaves out the
//   unused SOAP 1.2 binding) but ServiceNamespaces.cpp;
// - PatternId is a pointer: a plain optional int would always be written.

//gsoap ns2 service name:      UpdateSoap
//gsoap ns2 service type:      UpdateSoap
//gsoap ns2 service port:      http://service.quellbrook.com:80/Updates.asmx
//gsoap ns2 service namespace: http://www.quellbrook.com/Ferrowick/UpdateSoap
//gsoap ns2 service transport: http://schemas.xmlsoap.org/soap/http

//gsoap ns1 schema namespace:     http://www.quellbrook.com/Ferrowick
//gsoap ns1 schema elementForm:   qualified
//gsoap ns1 schema attributeForm: unqualified

#import "stlvector.h"

enum ns1__ArchitectureTypes
{
    ns1__ArchitectureTypes__x32Bit,
    ns1__ArchitectureTypes__x64Bit,
    ns1__ArchitectureTypes__IA64Bit
};

class ns1__ArrayOfProductPropertiesV3;
class ns1__ArrayOfProductInfosV4;
class ns1__ArrayOfInfoInfos;
class ns1__ArrayOfDownloadInfos;
class ns1__ArrayOfBuyInfosV4;
class ns1__ArrayOfPattern;
class ns1__ArrayOfMessageInfos;
class ns1__ArrayOfString;
class ns1__ArrayOfInt;

// ---------------------------------------------------------------- news

class ns1__ArrayOfMessageInfos
{
public:
    std::vector<class ns1__MessageInfos*> MessageInfos 0;
    struct soap *soap;
};

class ns1__MessageInfos
{
public:
    std::string *Url 0;
    std::string *ExternUrl 0;
    std::string *Title 0;
    time_t Date 1;
    std::string *Type 0;
    int Id 1;
    std::string *CultureName 0;
    struct soap *soap;
};

class ns1__MessageRequest
{
public:
    std::string *Language 0;
    std::string *PartnerId 0;
    std::string *QuellbrookVersion 0;
    std::string *UserGuid 0;
    std::string *OperatingSystem 0;
    struct soap *soap;
};

// ---------------------------------------------------------------- simple arrays

class ns1__ArrayOfInt
{
public:
    std::vector<int> int_ 0;
    struct soap *soap;
};

class ns1__ArrayOfString
{
public:
    std::vector<std::string> string 0;
    struct soap *soap;
};

// ---------------------------------------------------------------- user data

class ns1__MyQBData
{
public:
    std::string *FirstName 0;
    std::string *EMailAddy 0;
    bool Newsletter 1;
    int LocaleId 1;
    std::string *IP 0;
    std::string *QuellbrookVersion 0;
    std::string *PartnerId 0;
    std::string *OperatingSystem 0;
    struct soap *soap;
};

// ---------------------------------------------------------------- product request

class ns1__ProductsRequestV3
{
public:
    std::string *UserGuid 0;
    std::string *PartnerId 0;
    std::string *OperatingSystem 0;
    std::string *Language 0;
    int PackageIndex 1;
    int PackageCount 1;
    std::string *QuellbrookVersion 0;
    ns1__ArrayOfProductPropertiesV3 *ProductProperties 0;
    struct soap *soap;
};

class ns1__ArrayOfProductPropertiesV3
{
public:
    std::vector<class ns1__ProductPropertiesV3*> ProductPropertiesV3 0;
    struct soap *soap;
};

class ns1__ProductPropertiesV3
{
public:
    int RequestId 1;
    std::string *ProductCode 0;
    std::string *Name 0;
    std::string *Version 0;
    std::string *FileVersion 0;
    int LocaleId 1;
    time_t InstallDate 1;
    enum ns1__ArchitectureTypes ArchitectureType 1;
    std::string *Publisher 0;
    std::string *Contact 0;
    std::string *HelpLink 0;
    std::string *HelpTelephone 0;
    std::string *AboutLink 0;
    std::string *UpdateLink 0;
    // Set only for a pattern id > 0: the service expects no element otherwise.
    int *PatternId 0;
    struct soap *soap;
};

// ---------------------------------------------------------------- product answer

class ns1__ProductsResponseV4
{
public:
    time_t LastServerUpdate 1;
    ns1__ArrayOfProductInfosV4 *ProductInfos 0;
    struct soap *soap;
};

class ns1__ArrayOfProductInfosV4
{
public:
    std::vector<class ns1__ProductInfosV4*> ProductInfosV4 0;
    struct soap *soap;
};

class ns1__ProductInfosV4
{
public:
    int RequestId 1;
    int ProductId 1;
    std::string *Description 0;
    std::string *ShortDescription 0;
    bool IsUpdateAvailable 1;
    std::string *LastVersion 0;
    std::string *LastMinorUpdateVersion 0;
    std::string *InstalledVersion 0;
    std::string *ChangeLog 0;
    ns1__ArrayOfString *Requirements 0;
    std::string *CompanyName 0;
    std::string *CompanyHomepage 0;
    std::string *CompanyEMail 0;
    std::string *CompanyPhone 0;
    std::string *Category 0;
    std::string *ParentCategory 0;
    std::string *License 0;
    ns1__ArrayOfInfoInfos *InfoInfos 0;
    ns1__ArrayOfDownloadInfos *DownloadInfos 0;
    ns1__ArrayOfBuyInfosV4 *BuyInfos 0;
    ns1__ArrayOfMessageInfos *MessageInfos 0;
    bool IsSystem 1;
    int AverageRating 1;
    int SecurityLevel 1;
    ns1__ArrayOfPattern *VersionPatterns 0;
    struct soap *soap;
};

class ns1__ArrayOfInfoInfos
{
public:
    std::vector<class ns1__InfoInfos*> InfoInfos 0;
    struct soap *soap;
};

class ns1__InfoInfos
{
public:
    std::string *Url 0;
    std::string *DisplayUrl 0;
    double Size 1;
    std::string *Type 0;
    std::string *CultureName 0;
    std::string *DisplayName 0;
    struct soap *soap;
};

class ns1__ArrayOfDownloadInfos
{
public:
    std::vector<class ns1__DownloadInfos*> DownloadInfos 0;
    struct soap *soap;
};

class ns1__DownloadInfos
{
public:
    std::string *Url 0;
    std::string *DisplayUrl 0;
    double Size 1;
    std::string *Type 0;
    std::string *CultureName 0;
    std::string *DisplayName 0;
    struct soap *soap;
};

class ns1__ArrayOfBuyInfosV4
{
public:
    std::vector<class ns1__BuyInfosV4*> BuyInfosV4 0;
    struct soap *soap;
};

class ns1__BuyInfosV4
{
public:
    std::string *Url 0;
    std::string *DisplayUrl 0;
    std::string *ImageUrl 0;
    float Price 1;
    std::string *CultureName 0;
    std::string *DisplayName 0;
    int LinkId 1;
    struct soap *soap;
};

class ns1__ArrayOfPattern
{
public:
    std::vector<class ns1__Pattern*> Pattern 0;
    struct soap *soap;
};

class ns1__Pattern
{
public:
    int Id 1;
    std::string *Attribute 0;
    std::string *Path 0;
    std::string *File 0;
    struct soap *soap;
};

// ---------------------------------------------------------------- operation elements

class _ns1__GetMessagesV2
{
public:
    ns1__MessageRequest *messageRequest 1;
    struct soap *soap;
};

class _ns1__GetMessagesV2Response
{
public:
    ns1__ArrayOfMessageInfos *GetMessagesV2Result 0;
    struct soap *soap;
};

class _ns1__GetPrices
{
public:
    ns1__ArrayOfInt *linkIds 0;
    struct soap *soap;
};

class _ns1__GetPricesResponse
{
public:
    ns1__ArrayOfString *GetPricesResult 0;
    struct soap *soap;
};

class _ns1__RateProduct
{
public:
    int productId 1;
    int previousRating 1;
    int currentRating 1;
    struct soap *soap;
};

class _ns1__RateProductResponse
{
public:
    struct soap *soap;
};

class _ns1__SendMyQBData
{
public:
    ns1__MyQBData *myQBData 1;
    struct soap *soap;
};

class _ns1__SendMyQBDataResponse
{
public:
    int SendMyQBDataResult 1;
    struct soap *soap;
};

class _ns1__GetLastServerUpdate
{
public:
    struct soap *soap;
};

class _ns1__GetLastServerUpdateResponse
{
public:
    time_t GetLastServerUpdateResult 1;
    struct soap *soap;
};

class _ns1__GetProductInfosAfterLookup
{
public:
    ns1__ProductsRequestV3 *productsRequest 1;
    struct soap *soap;
};

class _ns1__GetProductInfosAfterLookupResponse
{
public:
    ns1__ProductsResponseV4 *GetProductInfosAfterLookupResult 1;
    struct soap *soap;
};

class _ns1__GetProductsInfosV4
{
public:
    ns1__ProductsRequestV3 *productsRequest 1;
    struct soap *soap;
};

class _ns1__GetProductsInfosV4Response
{
public:
    ns1__ProductsResponseV4 *GetProductsInfosV4Result 1;
    struct soap *soap;
};

// ---------------------------------------------------------------- program-list file

class ns1__ProgramItem
{
public:
    std::string name 1;
    std::string *publisher 0;
    int *locale 0;
    std::string *productcode 0;
    std::string *notes 0;
    struct soap *soap;
};

// Root of a program-list file. ProgramListFile.cpp writes it as the unprefixed
// "programs" (the generated writer would name it "ns1:Programs").
class _ns1__Programs
{
public:
    std::vector<ns1__ProgramItem*> program 0;
    @std::string *generator 0;
    @std::string *version 0;
    @time_t *creationtime 0;
    @std::string *createdby 0;
    @std::string *agent 0;
    @std::string *title 0;
    struct soap *soap;
};

// ---------------------------------------------------------------- operations

//gsoap ns2 service method-style:    GetLastServerUpdate document
//gsoap ns2 service method-encoding: GetLastServerUpdate literal
//gsoap ns2 service method-action:   GetLastServerUpdate http://www.quellbrook.com/Ferrowick/GetLastServerUpdate
int __ns2__GetLastServerUpdate(_ns1__GetLastServerUpdate *ns1__GetLastServerUpdate,
                               _ns1__GetLastServerUpdateResponse &ns1__GetLastServerUpdateResponse);

//gsoap ns2 service method-style:    GetMessagesV2 document
//gsoap ns2 service method-encoding: GetMessagesV2 literal
//gsoap ns2 service method-action:   GetMessagesV2 http://www.quellbrook.com/Ferrowick/GetMessagesV2
int __ns2__GetMessagesV2(_ns1__GetMessagesV2 *ns1__GetMessagesV2,
                         _ns1__GetMessagesV2Response &ns1__GetMessagesV2Response);

//gsoap ns2 service method-style:    GetPrices document
//gsoap ns2 service method-encoding: GetPrices literal
//gsoap ns2 service method-action:   GetPrices http://www.quellbrook.com/Ferrowick/GetPrices
int __ns2__GetPrices(_ns1__GetPrices *ns1__GetPrices, _ns1__GetPricesResponse &ns1__GetPricesResponse);

//gsoap ns2 service method-style:    GetProductInfosAfterLookup document
//gsoap ns2 service method-encoding: GetProductInfosAfterLookup literal
//gsoap ns2 service method-action:   GetProductInfosAfterLookup http://www.quellbrook.com/Ferrowick/GetProductInfosAfterLookup
int __ns2__GetProductInfosAfterLookup(_ns1__GetProductInfosAfterLookup *ns1__GetProductInfosAfterLookup,
                                      _ns1__GetProductInfosAfterLookupResponse &ns1__GetProductInfosAfterLookupResponse);

//gsoap ns2 service method-style:    GetProductsInfosV4 document
//gsoap ns2 service method-encoding: GetProductsInfosV4 literal
//gsoap ns2 service method-action:   GetProductsInfosV4 http://www.quellbrook.com/Ferrowick/GetProductsInfosV4
int __ns2__GetProductsInfosV4(_ns1__GetProductsInfosV4 *ns1__GetProductsInfosV4,
                              _ns1__GetProductsInfosV4Response &ns1__GetProductsInfosV4Response);

//gsoap ns2 service method-style:    RateProduct document
//gsoap ns2 service method-encoding: RateProduct literal
//gsoap ns2 service method-action:   RateProduct http://www.quellbrook.com/Ferrowick/RateProduct
int __ns2__RateProduct(_ns1__RateProduct *ns1__RateProduct, _ns1__RateProductResponse &ns1__RateProductResponse);

//gsoap ns2 service method-style:    SendMyQBData document
//gsoap ns2 service method-encoding: SendMyQBData literal
//gsoap ns2 service method-action:   SendMyQBData http://www.quellbrook.com/Ferrowick/SendMyQBData
int __ns2__SendMyQBData(_ns1__SendMyQBData *ns1__SendMyQBData,
                        _ns1__SendMyQBDataResponse &ns1__SendMyQBDataResponse);
