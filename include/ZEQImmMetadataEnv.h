// ZEQImmMetadataEnv is the object through which search and navigation screens
// read the platform's type metadata: environments, their types, the types'
// attributes and extensions, each selected by internal name, display name or
// 1-based index. It owns the root of a lazily built node tree and holds no
// selection of its own: every selection is a cursor of a node, and every
// member walks from the root through the current children.
//
// Strings and name lists handed out point into the tree and stay valid until
// the node concerned rebuilds, clears or is destroyed. Platform objects
// handed out carry one reference for the caller. The object is reference
// counted: release it, never delete it.
#ifndef ZEQ_IMM_METADATA_ENV_H
#define ZEQ_IMM_METADATA_ENV_H

#include "ZEQBaseUnknown.h"
#include "ZEQIType.h"
#include "ZEQImmExport.h"
#include "ZEQLists.h"
#include "ZEQString.h"
#include "ZEQUnicodeString.h"

class ZEQIAdpExtType;
class ZEQIAdpType;
class ZEQImmBaseNode;
class ZEQImmEnvNode;
class ZEQImmTypeNode;
class ZEQMetaClass;

/// @brief The metadata tree of one search or navigation screen.
///
/// Every selection is the cursor of a node of the tree; each member walks from
/// the root through the current children to the node it addresses, listing
/// from the platform on the way (see the class notes in docs/screens.md).
///
/// Common rules of the members below:
/// - A walk that cannot reach its level (no environment, type or extension
///   selected, or a listing on the way that failed) gives `E_FAIL` for an
///   `HRESULT` member and -1 for an `int` member, and changes no cursor.
/// - Select by index: `E_INVALIDARG` below 1 (below 0 for extensions) or above
///   the count; `S_FALSE` when already selected; `S_OK` otherwise. The node
///   is created on first use, not by the selection.
/// - Select by name or display name: `E_INVALIDARG` for an empty name, `E_FAIL`
///   when the level lists no name or not this one; otherwise as by index.
///   Names compare exactly (case-sensitive); the first match wins.
/// - Name lists: the number of names, 0 for an empty list (the list pointer
///   is then left as it was), -1 when nothing could be listed. A level whose
///   listing failed (for types and extensions: also found nothing) is listed
///   again by each count, until one of its name lists is asked: that gives
///   -1 and marks the level listed and empty for good, so that its count
///   gives 0 from then on without asking the platform.
/// - Strings and lists handed out through `*&` arguments belong to the tree:
///   valid until the node rebuilds, is cleared or the object is released.
///   `ZEQBaseUnknown*` objects carry one reference for the caller.
class ZEQIMM_API ZEQImmMetadataEnv : public ZEQBaseUnknown {
 public:
  /// Creates the root, named @p iName (`"FILTER"`: the filter listing, else
  /// the query listing), for the repository of provider @p iProviderName
  /// (empty: the connected provider). In the new typing mode the first
  /// environment is listed and selected at once.
  ZEQImmMetadataEnv(const ZEQString& iName, const ZEQString& iProviderName);
  /// As the two-argument constructor, for the connected provider.
  explicit ZEQImmMetadataEnv(const ZEQString& iName);
  /// As the one-argument constructor; @p iDeploymentExtSupported nonzero
  /// makes types list their automatic deployment extensions.
  ZEQImmMetadataEnv(const ZEQString& iName, unsigned char iDeploymentExtSupported);

  /// The class name, "ZEQImmMetadataEnv".
  static const char* ClassName();
  /// The class name, "ZEQImmMetadataEnv".
  const char* IsA() const override;
  /// The class description (registered on first use, base ZEQBaseUnknown).
  static ZEQMetaClass* MetaObject();
  /// The class description, as MetaObject().
  ZEQMetaClass* GetMetaObject() const override;
  /// Nonzero when @p iClassName is this class or one of its bases.
  int IsAKindOf(const char* iClassName) const override;
  /// The class identifier held by the class description.
  static const GUID& ClassId();
  /// Always null: the class has no factory.
  static ZEQBaseUnknown* CreateItself();

  /// @name Environments
  /// The root's cursor. Each environment keeps its own type cursor.
  ///@{

  /// Selects the environment of internal name @p iName (rules above).
  HRESULT SetEnvironment(const ZEQString& iName);
  /// Selects the first environment of display name @p iNLSName (rules above).
  HRESULT SetEnvironment(const ZEQUnicodeString& iNLSName);
  /// Selects environment @p iIndex, 1-based (rules above).
  HRESULT SetEnvironment(int iIndex);
  /// The current environment's index; -1 when none is selected (nothing is
  /// listed by this call).
  int GetEnvironment();
  /// The current environment's internal name (owned by the tree); `E_FAIL`
  /// when none is selected.
  HRESULT GetEnvironment(ZEQString*& oName);
  /// The current environment's name as its node gives it (owned by the tree):
  /// the environment node keeps no display name from the listing and derives
  /// one from its internal name, so this is the internal name, not the
  /// display name that GetEnvironments lists; `E_FAIL` when none is selected.
  HRESULT GetEnvironment(ZEQUnicodeString*& oNLSName);
  /// The environments' internal names (owned by the tree); their number, 0
  /// when the repository lists none, -1 when listing failed.
  int GetEnvironments(ZEQListValZEQString*& oNames);
  /// The environments' display names (owned by the tree); as the names.
  int GetEnvironments(ZEQListValZEQUnicodeString*& oNLSNames);
  /// Lists the environments when needed; their number, 0 for none, -1 when
  /// listing failed (asked again at the next count; 0 without asking once a
  /// name list has been asked, rules above).
  int GetEnvironmentsCount();
  /// Removes and releases the environment of internal name @p iName: `S_OK`;
  /// `S_FALSE` when not listed; `E_INVALIDARG` for an empty name. A removed
  /// current environment leaves none selected.
  HRESULT RemoveEnvironment(const ZEQString& iName);
  ///@}

  /// @name Types of the current environment
  /// The current environment's cursor; each type keeps its own attribute and
  /// extension cursors. Types are those the visibility check lets through.
  ///@{

  /// Selects the type of internal name @p iName (rules above).
  HRESULT SetType(const ZEQString& iName);
  /// Selects the first type of display name @p iNLSName (rules above).
  HRESULT SetType(const ZEQUnicodeString& iNLSName);
  /// Selects type @p iIndex, 1-based (rules above).
  HRESULT SetType(int iIndex);
  /// The current type's index; -1 when none is selected or no environment is.
  int GetType();
  /// The current type's internal name (owned by the tree); `E_FAIL` when none.
  HRESULT GetType(ZEQString*& oName);
  /// The current type's display name (owned by the tree; the internal name
  /// when the platform gives none); `E_FAIL` when none.
  HRESULT GetType(ZEQUnicodeString*& oNLSName);
  /// The current type's platform object (a ZEQPLMType) with one reference for
  /// the caller; `E_FAIL` when no type is selected.
  HRESULT GetType(ZEQBaseUnknown*& oObject);
  /// The types' internal names (owned by the tree); their number, -1 when the
  /// environment offers none or the listing failed.
  int GetTypes(ZEQListValZEQString*& oNames);
  /// The types' display names (owned by the tree); as the names.
  int GetTypes(ZEQListValZEQUnicodeString*& oNLSNames);
  /// Lists the types when needed; their number, -1 for none or a failure
  /// (0 once a name list has been asked, rules above).
  int GetTypesCount();
  /// Removes and releases the type of internal name @p iName: `S_OK`;
  /// `S_FALSE` when not found, and also while the environment's type names
  /// have not been produced yet (by GetTypes or SetType by name);
  /// `E_INVALIDARG` for an empty name.
  HRESULT RemoveType(const ZEQString& iName);
  ///@}

  /// @name Attributes of the current type
  /// Listed under the type's mask (SetTypeMask).
  ///@{

  /// Selects the attribute of internal name @p iName; `E_INVALIDARG` for an
  /// empty name before anything is walked (rules above).
  HRESULT SetAttribute(const ZEQString& iName);
  /// Selects the first attribute of display name @p iNLSName; `E_INVALIDARG`
  /// for an empty name (rules above).
  HRESULT SetAttribute(const ZEQUnicodeString& iNLSName);
  /// Selects attribute @p iIndex, 1-based (rules above).
  HRESULT SetAttribute(int iIndex);
  /// The current attribute's index; -1 when none is selected.
  int GetAttribute();
  /// The current attribute's internal name (owned by the tree); `E_FAIL` when
  /// none.
  HRESULT GetAttribute(ZEQString*& oName);
  /// The current attribute's display name (owned by the tree); `E_FAIL` when
  /// none.
  HRESULT GetAttribute(ZEQUnicodeString*& oNLSName);
  /// The current attribute's platform object (a ZEQPLMAttribute) with one
  /// reference for the caller; `E_FAIL` when none.
  HRESULT GetAttribute(ZEQBaseUnknown*& oObject);
  /// The attributes' internal names (owned by the tree); their number, -1
  /// when the type has none or listing failed.
  int GetAttributes(ZEQListValZEQString*& oNames);
  /// The attributes' display names (owned by the tree); as the names.
  int GetAttributes(ZEQListValZEQUnicodeString*& oNLSNames);
  /// Fills the caller's list @p ioObjects (which the caller creates and owns)
  /// with the attributes' platform objects, each with one reference for the
  /// caller; objects it held before are released first. Their number; -1
  /// for a null list, a type without attributes or a failed listing (the
  /// list is then untouched).
  int GetAttributes(ZEQListPtrZEQBaseUnknown*& ioObjects);
  /// Lists the attributes when needed; their number, 0 for none, -1 when the
  /// listing failed.
  int GetAttributesCount();
  /// Selects the attribute @p iName, then removes and releases it: `S_OK`,
  /// leaving no attribute selected; `S_FALSE` when not found.
  HRESULT RemoveAttribute(const ZEQString& iName);
  ///@}

  /// @name Extensions of the current type
  /// The current type's extension cursor: -1 none, 0 cleared by the caller,
  /// 1..count an extension. Extensions are those the visibility check lets
  /// through; listed on first need.
  ///@{

  /// Selects the extension of internal name @p iName (rules above).
  HRESULT SetExtension(const ZEQString& iName);
  /// Selects the first extension of display name @p iNLSName (rules above).
  HRESULT SetExtension(const ZEQUnicodeString& iNLSName);
  /// Selects extension @p iIndex; 0 clears the selection (`S_OK`, `S_FALSE`
  /// when already cleared, `E_INVALIDARG` while the type lists no extension),
  /// after which every extension-attribute member fails.
  HRESULT SetExtension(int iIndex);
  /// The stored extension cursor (-1, 0 or an index), without listing.
  int GetExtension();
  /// The current extension's internal name (owned by the tree); `E_FAIL` when
  /// none is selected.
  HRESULT GetExtension(ZEQString*& oName);
  /// The current extension's display name (owned by the tree); `E_FAIL` when
  /// none is selected.
  HRESULT GetExtension(ZEQUnicodeString*& oNLSName);
  /// The current extension's platform object (a ZEQPLMType) with one
  /// reference for the caller; `E_FAIL` when none is selected.
  HRESULT GetExtension(ZEQBaseUnknown*& oObject);
  /// The extensions' internal names (owned by the tree); their number, -1
  /// when the type has none or listing failed.
  int GetExtensions(ZEQListValZEQString*& oNames);
  /// The extensions' display names (owned by the tree); as the names.
  int GetExtensions(ZEQListValZEQUnicodeString*& oNLSNames);
  /// Lists the extensions when needed; their number: 0 when the visibility
  /// check hid them all, -1 when the type has none or listing failed (0
  /// once a name list has been asked, rules above).
  int GetExtensionsCount();
  /// Removes and releases the extension of internal name @p iName: `S_OK`;
  /// `S_FALSE` when not found or while the extension names have not been
  /// produced (GetExtensions, SetExtension by name); `E_INVALIDARG` for an
  /// empty name. Removing the current extension leaves none selected.
  HRESULT RemoveExtension(const ZEQString& iName);
  /// Removes and releases every extension: `S_OK`; the type then counts 0
  /// extensions and does not ask the platform again.
  HRESULT RemoveExtensions();
  ///@}

  /// @name Attributes of the current extension
  /// As the attributes of the current type, on the current extension; every
  /// member fails (`E_FAIL`, -1) while the extension selection is cleared (0).
  ///@{

  /// Selects the extension attribute of internal name @p iName.
  HRESULT SetExtensionAttribute(const ZEQString& iName);
  /// Selects the first extension attribute of display name @p iNLSName.
  HRESULT SetExtensionAttribute(const ZEQUnicodeString& iNLSName);
  /// Selects extension attribute @p iIndex, 1-based.
  HRESULT SetExtensionAttribute(int iIndex);
  /// The current extension attribute's index; -1 when none.
  int GetExtensionAttribute();
  /// The current extension attribute's internal name (owned by the tree).
  HRESULT GetExtensionAttribute(ZEQString*& oName);
  /// The current extension attribute's display name (owned by the tree).
  HRESULT GetExtensionAttribute(ZEQUnicodeString*& oNLSName);
  /// The current extension attribute's platform object, with one reference
  /// for the caller.
  HRESULT GetExtensionAttribute(ZEQBaseUnknown*& oObject);
  /// The extension attributes' internal names (owned by the tree); their
  /// number, -1 for none or a failure.
  int GetExtensionAttributes(ZEQListValZEQString*& oNames);
  /// The extension attributes' display names (owned by the tree).
  int GetExtensionAttributes(ZEQListValZEQUnicodeString*& oNLSNames);
  /// Fills the caller's list as GetAttributes(ZEQListPtrZEQBaseUnknown*&).
  int GetExtensionAttributes(ZEQListPtrZEQBaseUnknown*& ioObjects);
  /// Lists the extension attributes when needed; their number, 0 for none,
  /// -1 when listing failed. An extension whose listing comes back empty asks
  /// again with mask 64 unless PLMSearch_UseNotMaskDefault is defined.
  int GetExtensionAttributesCount();
  /// Selects the extension attribute @p iName, then removes and releases it
  /// (`S_OK`), or `S_FALSE` when not found.
  HRESULT RemoveExtensionAttribute(const ZEQString& iName);
  ///@}

  /// @name Type sets and settings
  /// List settings (SetCoreTypes, SetModelers, SetDefaultCoreTypesForCusto):
  /// `S_OK` when the first list is stored; `S_FALSE` for the list already
  /// stored; `E_FAIL` for a different list, which is in force all the same
  /// and clears the tree below the root (every cursor is lost). Give them
  /// before the first listing.
  ///@{

  /// Restricts the tree to the dictionary type @p iType as AddTypes below;
  /// `E_FAIL` for a null handle.
  HRESULT SetDctType(ZEQIType_var& iType);
  /// Adds the explicit type @p iName: the first environment becomes current
  /// and, when the name is new, its types are listed again and that type is
  /// selected (`E_FAIL` when it does not list it). `S_FALSE` when the name was
  /// already explicit.
  HRESULT SetDctType(ZEQString& iName);
  /// Adds the explicit types of @p iTypes (elements holding no type are
  /// skipped), as SetDctType; `E_FAIL` for an empty list; the last given type
  /// is selected.
  HRESULT SetTypes(ZEQListValZEQIType_var& iTypes);
  /// The current type's internal name when it is one of the explicit types;
  /// `E_FAIL` otherwise.
  HRESULT GetDctType(ZEQString& oName);
  /// The dictionary type of GetDctType(ZEQString&), or its failure.
  HRESULT GetDctType(ZEQIType_var& oType);
  /// Appends the dictionary types of the explicit type names, in order;
  /// `E_FAIL` when there are none, else the result of the last look-up.
  HRESULT GetTypes(ZEQListValZEQIType_var& oTypes);
  /// Sets the core type names the classic listing asks for (list setting).
  HRESULT SetCoreTypes(ZEQListValZEQString& iList);
  /// The core type names in force: those set, else the six defaults.
  HRESULT GetCoreTypes(ZEQListValZEQString& oList);
  /// Sets the modelers the classic listing keeps (list setting).
  HRESULT SetModelers(ZEQListValZEQString& iList);
  /// The modelers set, else the repository's (asked from the platform;
  /// `E_FAIL` when it gives none).
  HRESULT GetModelers(ZEQListValZEQString& oList);
  /// Sets the default core types for customized types (core type
  /// enumerators; list setting); `E_INVALIDARG` for null. Until it is set,
  /// no visibility check runs and every type and extension is shown.
  HRESULT SetDefaultCoreTypesForCusto(const ZEQRawCollint* iTypes);
  /// Sets the current type's attribute mask: `S_FALSE` when unchanged;
  /// `S_OK`, and the attributes of the type and its extensions are listed
  /// again with it.
  HRESULT SetTypeMask(short iMask);
  /// The current type's attribute mask (64 unless set); `S_OK`.
  HRESULT GetTypeMask(short& oMask);
  /// Adds a dynamic extension for the dictionary type @p iType to the current
  /// type, displayed as @p iNLSName, with the attributes of its related types
  /// merged in when @p iMergeRelatedTypes is nonzero; it becomes the current
  /// extension. `E_FAIL` for a null handle or no current type. Neither
  /// reference argument is written.
  HRESULT AddDynamicExtension(ZEQIType_var& iType, int& iMergeRelatedTypes,
                              ZEQUnicodeString& iNLSName);
  /// Appends the attributes of the current type's automatic deployment
  /// extensions: names, display names, the attribute objects (one reference
  /// each for the caller) and, at the same positions, the extension type that
  /// owns each (one reference each). The lists are appended to, not emptied.
  /// The number of deployment extensions; 0 when there are none; -1 when no
  /// type is selected.
  int GetDeploymentAttributes(ZEQListValZEQString& oNames, ZEQListValZEQUnicodeString& oNLSNames,
                              ZEQListPtrZEQBaseUnknown& oAttributes,
                              ZEQListPtrZEQBaseUnknown& oTypes);
  /// The current type's adapter view, with one reference for the caller, or
  /// the platform's failure; `E_FAIL` when no type is selected.
  HRESULT GetAdpType(ZEQIAdpType*& oType);
  /// The current extension's extension adapter view, with one reference for
  /// the caller: the answer of its QueryInterface (`E_NOINTERFACE` for a type
  /// that has none); `E_FAIL` when no extension is selected.
  HRESULT GetAdpExtType(ZEQIAdpExtType*& oType);
  /// The deployment flag given at construction; 0 without a root.
  unsigned char IsDeploymentExtSupported();
  /// 1 once an explicit type was added; else 1 when the new typing mode was
  /// in force at construction, 0 when not.
  int GetZorbelStage();
  /// A copy of the provider name given at construction (empty for none).
  ZEQString GetProviderInContextName();
  /// Does nothing; @p ioLevel is not touched.
  void Dump(int& ioLevel);
  ///@}

 protected:
  /// Releases the root, and with it the whole tree.
  ~ZEQImmMetadataEnv() override;

 private:
  HRESULT GetCurrentExtension(ZEQImmBaseNode*& oNode);

  // The walk: each step fails when a node on the way cannot be reached.
  ZEQImmBaseNode* CurrentEnvironment();
  ZEQImmTypeNode* CurrentType();
  ZEQImmBaseNode* CurrentExtension();  // also fails on a cleared selection (0)

  ZEQImmEnvNode* _pRoot;
};

#endif
