<?xml version="1.0" encoding="utf-8"?>
<!-- The start page: counts, the gauge of updates, the updated programs and the newest news. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="common.xsl"/>
  <xsl:output method="html" indent="no"/>

  <xsl:template match="/start">
    <html>
      <xsl:call-template name="head"/>
      <body>
        <xsl:call-template name="body-class"/>
        <xsl:apply-templates select="data"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="data">
    <h1>
      <xsl:choose>
        <xsl:when test="countings/updates &gt; 0">
          <span class="warn"><xsl:call-template name="text"><xsl:with-param name="id" select="601"/></xsl:call-template></span>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="text"><xsl:with-param name="id" select="600"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </h1>
    <table>
      <tr><td class="count"><xsl:value-of select="countings/apps"/></td>
        <td><xsl:call-template name="text"><xsl:with-param name="id" select="603"/></xsl:call-template></td></tr>
      <tr><td class="count"><xsl:value-of select="countings/updates"/></td>
        <td><xsl:call-template name="text"><xsl:with-param name="id" select="604"/></xsl:call-template></td></tr>
      <tr><td class="count"><xsl:value-of select="countings/important"/></td>
        <td><xsl:call-template name="text"><xsl:with-param name="id" select="638"/></xsl:call-template></td></tr>
    </table>
    <div class="gauge">
      <xsl:call-template name="gauge"><xsl:with-param name="ratio" select="number(countings/apps_ratio)"/></xsl:call-template>
    </div>
    <p class="muted">
      <xsl:call-template name="text"><xsl:with-param name="id" select="602"/></xsl:call-template>
      <xsl:text>:&#160;</xsl:text><xsl:value-of select="lastupdate"/>
    </p>
    <a class="button" onclick="window.external.StartScan()"><xsl:call-template name="text"><xsl:with-param name="id" select="605"/></xsl:call-template></a>
    <a class="button" onclick="window.external.StartClose()"><xsl:call-template name="text"><xsl:with-param name="id" select="606"/></xsl:call-template></a>

    <xsl:if test="updatelist/update">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="607"/></xsl:call-template></h2>
      <table>
        <xsl:for-each select="updatelist/update">
          <tr>
            <td>
              <a onclick="window.external.GotoUpdate({number(update_id)})">
                <xsl:attribute name="class">
                  <xsl:choose>
                    <xsl:when test="@new = 'true'">link new</xsl:when>
                    <xsl:otherwise>link</xsl:otherwise>
                  </xsl:choose>
                </xsl:attribute>
                <xsl:value-of select="name"/>
              </a>
            </td>
            <td class="muted"><xsl:call-template name="text"><xsl:with-param name="id" select="608"/></xsl:call-template>:&#160;<xsl:value-of select="version"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>

    <xsl:if test="newslist/news">
      <h2><xsl:call-template name="text"><xsl:with-param name="id" select="609"/></xsl:call-template></h2>
      <xsl:for-each select="newslist/news">
        <span class="muted"><xsl:value-of select="date"/></span><xsl:text>&#160;&#160;</xsl:text>
        <a onclick="window.external.OpenNews({number(id)})">
          <xsl:attribute name="class">
            <xsl:choose>
              <xsl:when test="@new = 'true'">link new</xsl:when>
              <xsl:otherwise>link</xsl:otherwise>
            </xsl:choose>
          </xsl:attribute>
          <xsl:value-of select="title"/>
        </a><br/>
      </xsl:for-each>
    </xsl:if>
    <p class="muted"><xsl:value-of select="build"/></p>
  </xsl:template>

  <!-- Sixteen segments, the first ratio of them lit. -->
  <xsl:template name="gauge">
    <xsl:param name="ratio"/>
    <xsl:param name="i" select="1"/>
    <span>
      <xsl:if test="$i &lt;= $ratio"><xsl:attribute name="class">on</xsl:attribute></xsl:if>
    </span>
    <xsl:if test="$i &lt; 16">
      <xsl:call-template name="gauge">
        <xsl:with-param name="ratio" select="$ratio"/>
        <xsl:with-param name="i" select="$i + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
