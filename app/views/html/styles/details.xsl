<?xml version="1.0" encoding="utf-8"?>
<!-- The details tab: one program, its commands, links, news, rating and notes. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="common.xsl"/>
  <xsl:output method="html" indent="no"/>

  <xsl:variable name="key" select="/details/software/installed/prodkey"/>

  <xsl:template match="/details">
    <html>
      <xsl:call-template name="head"/>
      <body>
        <xsl:call-template name="body-class"/>
        <xsl:apply-templates select="software/installed"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="installed">
    <xsl:variable name="update" select="../update"/>
    <h1><xsl:value-of select="name"/></h1>
    <table>
      <xsl:if test="publisher">
        <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="611"/></xsl:call-template></th>
          <td><xsl:value-of select="publisher"/></td></tr>
      </xsl:if>
      <xsl:if test="category">
        <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="612"/></xsl:call-template></th>
          <td><xsl:if test="parentcategory"><xsl:value-of select="parentcategory"/>&#160;/&#160;</xsl:if><xsl:value-of select="category"/></td></tr>
      </xsl:if>
      <xsl:if test="license">
        <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="613"/></xsl:call-template></th>
          <td><xsl:value-of select="license"/></td></tr>
      </xsl:if>
      <xsl:if test="requirements">
        <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="614"/></xsl:call-template></th>
          <td><xsl:value-of select="requirements"/></td></tr>
      </xsl:if>
      <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="615"/></xsl:call-template></th>
        <td><xsl:value-of select="version"/><xsl:if test="date"><span class="muted">&#160;(<xsl:value-of select="date"/>)</span></xsl:if>
          <xsl:if test="size"><span class="muted">&#160;&#183;&#160;<xsl:value-of select="size"/></span></xsl:if></td></tr>
      <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="616"/></xsl:call-template></th>
        <td><xsl:value-of select="$update/version"/>
          <xsl:if test="$update/size"><span class="muted">&#160;&#183;&#160;<xsl:value-of select="$update/size"/></span></xsl:if>
          <xsl:if test="$update/outofdate"><span class="warn">&#160;&#160;<xsl:call-template name="text"><xsl:with-param name="id" select="601"/></xsl:call-template></span></xsl:if></td></tr>
      <xsl:if test="shortdescr">
        <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="619"/></xsl:call-template></th>
          <td><xsl:value-of select="shortdescr"/></td></tr>
      </xsl:if>
      <xsl:if test="description">
        <tr><th><xsl:call-template name="text"><xsl:with-param name="id" select="620"/></xsl:call-template></th>
          <td><xsl:value-of select="description"/></td></tr>
      </xsl:if>
      <xsl:if test="comment">
        <tr><th></th><td><xsl:value-of select="comment"/></td></tr>
      </xsl:if>
      <xsl:if test="contact or telephone">
        <tr><th></th><td><xsl:value-of select="contact"/><xsl:if test="contact and telephone">,&#160;</xsl:if><xsl:value-of select="telephone"/></td></tr>
      </xsl:if>
      <xsl:if test="helplink">
        <tr><th></th><td><a class="link">
          <xsl:attribute name="onclick">window.external.OpenURL('<xsl:call-template name="js"><xsl:with-param name="s" select="helplink"/></xsl:call-template>')</xsl:attribute>
          <xsl:value-of select="helplink"/></a></td></tr>
      </xsl:if>
      <xsl:if test="updates">
        <tr><th></th><td><a class="link">
          <xsl:attribute name="onclick">window.external.OpenURL('<xsl:call-template name="js"><xsl:with-param name="s" select="updates"/></xsl:call-template>')</xsl:attribute>
          <xsl:value-of select="updates"/></a></td></tr>
      </xsl:if>
      <xsl:if test="readme">
        <tr><th></th><td><a class="link">
          <xsl:attribute name="onclick">window.external.OpenReadme('<xsl:call-template name="js"><xsl:with-param name="s" select="readme/display"/></xsl:call-template>')</xsl:attribute>
          <xsl:value-of select="readme/display"/></a></td></tr>
      </xsl:if>
    </table>

    <h2><xsl:call-template name="text"><xsl:with-param name="id" select="617"/></xsl:call-template></h2>
    <a class="button" onclick="window.external.Uninstall('{$key}')"><xsl:call-template name="text"><xsl:with-param name="id" select="627"/></xsl:call-template></a>
    <a class="button" onclick="window.external.Modify('{$key}')"><xsl:call-template name="text"><xsl:with-param name="id" select="628"/></xsl:call-template></a>
    <a class="button" onclick="window.external.Repair('{$key}')"><xsl:call-template name="text"><xsl:with-param name="id" select="629"/></xsl:call-template></a>

    <xsl:if test="InfoButtons/InfoButton">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="618"/></xsl:call-template></h2>
      <xsl:for-each select="InfoButtons/InfoButton">
        <xsl:call-template name="link-button"/>
      </xsl:for-each>
    </xsl:if>
    <xsl:if test="DownloadButtons/DownloadButton">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="621"/></xsl:call-template></h2>
      <xsl:for-each select="DownloadButtons/DownloadButton">
        <xsl:call-template name="link-button"/>
        <xsl:if test="position() = 2"><span class="muted"><xsl:call-template name="text"><xsl:with-param name="id" select="642"/></xsl:call-template></span></xsl:if>
      </xsl:for-each>
    </xsl:if>
    <xsl:if test="BuyButtons/BuyButton">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="622"/></xsl:call-template></h2>
      <xsl:for-each select="BuyButtons/BuyButton">
        <xsl:call-template name="link-button"/>
        <xsl:if test="LinkId">
          <xsl:text>&#160;</xsl:text>
          <xsl:call-template name="text"><xsl:with-param name="id" select="624"/></xsl:call-template>
          <span id="price{LinkId}" class="muted"><xsl:call-template name="text"><xsl:with-param name="id" select="623"/></xsl:call-template></span>
        </xsl:if>
        <br/>
      </xsl:for-each>
    </xsl:if>
    <xsl:if test="MessageButtons/MessageButton">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="609"/></xsl:call-template></h2>
      <xsl:for-each select="MessageButtons/MessageButton">
        <a class="link">
          <xsl:attribute name="onclick">window.external.OpenURL('<xsl:call-template name="js"><xsl:with-param name="s" select="Url"/></xsl:call-template>')</xsl:attribute>
          <xsl:choose>
            <xsl:when test="Title"><xsl:value-of select="Title"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="Url"/></xsl:otherwise>
          </xsl:choose>
        </a><br/>
      </xsl:for-each>
    </xsl:if>

    <h2><xsl:call-template name="text"><xsl:with-param name="id" select="630"/></xsl:call-template></h2>
    <input type="hidden" id="rating" value="{rating}"/>
    <xsl:call-template name="stars"><xsl:with-param name="rating" select="rating"/></xsl:call-template>
    <span class="muted">&#160;&#160;&#160;<xsl:call-template name="text"><xsl:with-param name="id" select="631"/></xsl:call-template>
      <xsl:text>&#160;</xsl:text><xsl:value-of select="avrating"/></span>

    <h2><xsl:call-template name="text"><xsl:with-param name="id" select="636"/></xsl:call-template></h2>
    <xsl:choose>
      <xsl:when test="notes/disable">
        <div class="muted"><xsl:value-of select="notes/disable"/></div>
      </xsl:when>
      <xsl:otherwise>
        <textarea id="notes"><xsl:value-of select="notes"/></textarea><br/>
        <a class="button" onclick="window.external.SaveNotes(document.getElementById('notes').value, '{$key}')">OK</a>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:if test="id = 0">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="626"/></xsl:call-template></h2>
      <p><xsl:call-template name="text"><xsl:with-param name="id" select="634"/></xsl:call-template></p>
      <a class="button" onclick="window.external.OpenUpdateSend('{$key}')"><xsl:call-template name="text"><xsl:with-param name="id" select="626"/></xsl:call-template></a>
    </xsl:if>
  </xsl:template>

  <!-- One link of the information, download or purchase block. -->
  <xsl:template name="link-button">
    <a class="button">
      <xsl:attribute name="onclick">window.external.OpenURL('<xsl:call-template name="js"><xsl:with-param name="s" select="Url"/></xsl:call-template>')</xsl:attribute>
      <xsl:choose>
        <xsl:when test="DisplayName"><xsl:value-of select="DisplayName"/></xsl:when>
        <xsl:when test="DisplayUrl"><xsl:value-of select="DisplayUrl"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="Url"/></xsl:otherwise>
      </xsl:choose>
      <xsl:if test="Size">&#160;(<xsl:value-of select="Size"/>)</xsl:if>
    </a>
  </xsl:template>

  <xsl:template name="stars">
    <xsl:param name="rating"/>
    <xsl:param name="i" select="1"/>
    <span id="star{$i}" onclick="rate('{$key}', {$i})">
      <xsl:attribute name="class">
        <xsl:choose>
          <xsl:when test="$i &lt;= $rating">star on</xsl:when>
          <xsl:otherwise>star</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:text>&#9733;</xsl:text>
    </span>
    <xsl:if test="$i &lt; 5">
      <xsl:call-template name="stars">
        <xsl:with-param name="rating" select="$rating"/>
        <xsl:with-param name="i" select="$i + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
